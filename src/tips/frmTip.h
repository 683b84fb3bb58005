#pragma once

#include "platform/FormDialog.h"
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

namespace trelvane {

struct AppInfo;
class FailureReporter;
class PictureBox;
class RandomNumbers;
class SettingsStore;

// The tip of the day: one tip at random from the tips file, the next on request, and the per-user
// setting that says whether tips are shown at start-up.
class frmTip : public FormDialog {
public:
    frmTip(const AppInfo &app, SettingsStore &settings, RandomNumbers &random,
           FailureReporter &reporter, QWidget *parent = nullptr);
    ~frmTip() override;

    // Raises the load event. False when the window unloaded itself, or its load failed: it must
    // not be shown then.
    bool Load();

    qint16 LoadTips(const QString &sFile);
    void DisplayCurrentTip();

    static const QString TipsFileName;
    static QString missingFileText();
    // The tips file in a directory: the exact name, or failing that one that differs only in case.
    static QString tipsFilePath(const QString &directory);

private:
    void createControls();

    void Form_Load();
    void chkLoadTipsAtStartup_Click();
    void cmdNextTip_Click();
    void cmdOK_Click();
    void ShowRandomTip();
    void Unload();

    const AppInfo &m_app;
    SettingsStore &m_settings;
    RandomNumbers &m_random;
    FailureReporter &m_reporter;

    QCheckBox *chkLoadTipsAtStartup = nullptr;
    QPushButton *cmdNextTip = nullptr;
    PictureBox *Picture1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblTipText = nullptr;
    QPushButton *cmdOK = nullptr;

    QStringList TipList;
    qint32 CurrentTipIndex = 0;

    bool m_unloaded = false;
};

} // namespace trelvane
