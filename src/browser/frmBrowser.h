#pragma once

#include <QString>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QPixmap;
class QTimer;
class QToolBar;

namespace trelvane {

class FailureReporter;
class WebBrowserControl;

// The main window: a toolbar, an address box and the web browser control, with the busy
// indication in the caption.
class frmBrowser : public QWidget {
public:
    // Takes the control as a child. Failures that leave a handler go to the reporter.
    frmBrowser(WebBrowserControl *browser, FailureReporter &reporter, QWidget *parent = nullptr);
    ~frmBrowser() override;

    QString StartingAddress() const { return m_StartingAddress; }
    void setStartingAddress(const QString &address) { m_StartingAddress = address; }

    // Raises the window's load event.
    void Load();

    static const QString HomeAddress;
    static const QString BusyCaption;

    void setVisible(bool visible) override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createToolbarButtons();
    void wireSignals();

    void Form_Load();
    void Form_Resize();
    void cboAddress_KeyPress(qint16 &KeyAscii);
    void cboAddress_Click();
    void tbToolBar_ButtonClick(QAction *Button);
    void timTimer_Timer();
    void brwWebBrowser_DownloadComplete();
    void UpdateAddressHistory(QString url);

    void raiseAddressClick();
    void showPage();
    void selectAddressEntry(int index);
    void setCaption(const QString &caption);
    void applyNativeState();
    void alignTopControls();

    FailureReporter &m_reporter;

    QToolBar *tbToolBar = nullptr;
    QTimer *timTimer = nullptr;
    QWidget *picAddress = nullptr;
    QComboBox *cboAddress = nullptr;
    QLabel *lblAddress = nullptr;
    WebBrowserControl *brwWebBrowser = nullptr;
    QList<QPixmap> imlIcons;

    QString m_StartingAddress;
    qint16 SuppressNavigation = 0;

    bool m_boxHandlesEnter = false;
};

} // namespace trelvane
