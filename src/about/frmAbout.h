#pragma once

#include "SysInfoLauncher.h"

#include "platform/FormDialog.h"

#include <memory>

class QLabel;
class QPushButton;

namespace trelvane {

struct AppInfo;
class FailureReporter;
class FileTest;
class MessageBox;
class PictureBox;
class ProgramStarter;
class RegistryApi;

// The about window: the application's title and version, and a button that starts the system
// information program.
class frmAbout : public FormDialog {
public:
    frmAbout(const AppInfo &app, std::unique_ptr<RegistryApi> registry, FileTest &files,
             ProgramStarter &starter, MessageBox &messages, FailureReporter &reporter,
             QWidget *parent = nullptr);
    ~frmAbout() override;

    // Raises the load event; false when it failed and the window must not be shown.
    bool Load();

    void StartSysInfo();
    qint16 GetKeyValue(qint32 KeyRoot, const QString &KeyName, const QString &SubKeyRef,
                       QString &KeyVal);

    static const QString UnavailableText;

    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void createControls();

    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();

    const AppInfo &m_app;
    FailureReporter &m_reporter;
    std::unique_ptr<RegistryApi> m_registry;
    SysInfoLauncher m_launcher;

    PictureBox *picIcon = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdSysInfo = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDisclaimer = nullptr;
};

} // namespace trelvane
