#pragma once

#include "FakeWebBrowser.h"
#include "RecordingReporter.h"

#include "browser/frmBrowser.h"

#include <QAction>
#include <QComboBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>

// The browser window over a fake web control, and what a test reaches in it.
struct BrowserWindow {
    RecordingReporter reporter;
    FakeWebBrowser *browser = new FakeWebBrowser;
    std::unique_ptr<trelvane::frmBrowser> form =
        std::make_unique<trelvane::frmBrowser>(browser, reporter);

    QComboBox *box() const { return form->findChild<QComboBox *>(QStringLiteral("cboAddress")); }
    QTimer *timer() const { return form->findChild<QTimer *>(QStringLiteral("timTimer")); }
    QToolBar *toolbar() const { return form->findChild<QToolBar *>(QStringLiteral("tbToolBar")); }
    QAction *button(const QString &key) const { return toolbar()->findChild<QAction *>(key); }
    QString caption() const { return form->windowTitle(); }

    void load()
    {
        form->Load();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void typeAndEnter(const QString &text)
    {
        box()->setFocus();
        box()->setEditText(text);
        QTest::keyClick(box(), Qt::Key_Return);
    }
    // A click on a toolbar button with the given key, as the toolbar reports it.
    void click(const QString &key)
    {
        QAction button(key);
        button.setData(key);
        emit toolbar()->actionTriggered(&button);
    }
    void waitIdle() { QTRY_VERIFY(!timer()->isActive()); }
};
