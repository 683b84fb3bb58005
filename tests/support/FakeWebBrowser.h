#pragma once

#include "platform/Failure.h"
#include "platform/WebBrowserControl.h"

#include <QSet>
#include <QStringList>
#include <QTimer>

// A web browser control that records what it is asked and answers as the test says.
class FakeWebBrowser : public trelvane::WebBrowserControl {
public:
    QStringList calls;
    // Whether the window's timer was running at each call.
    QList<bool> timerAtCall;
    QSet<QString> failing;
    bool busy = false;
    QString locationName;
    QString locationUrl;

    void Navigate(const QString &address) override
    {
        record(QStringLiteral("Navigate:") + address);
    }
    void GoBack() override { record(QStringLiteral("GoBack")); }
    void GoForward() override { record(QStringLiteral("GoForward")); }
    void Refresh() override { record(QStringLiteral("Refresh")); }
    void GoSearch() override { record(QStringLiteral("GoSearch")); }
    void Stop() override { record(QStringLiteral("Stop")); }
    bool Busy() const override
    {
        failIfAsked(QStringLiteral("Busy"));
        return busy;
    }
    QString LocationName() const override
    {
        failIfAsked(QStringLiteral("LocationName"));
        return locationName;
    }
    QString LocationURL() const override
    {
        failIfAsked(QStringLiteral("LocationURL"));
        return locationUrl;
    }
    void setGeometryTwips(const trelvane::TwipsRect &rect) override
    {
        failIfAsked(QStringLiteral("Resize"));
        WebBrowserControl::setGeometryTwips(rect);
    }

    void completeLoad(const QString &url, const QString &title)
    {
        busy = false;
        locationUrl = url;
        locationName = title;
        emit DownloadComplete();
        emit NavigateComplete(url);
    }

    QStringList navigations() const { return calls.filter(QStringLiteral("Navigate:")); }

private:
    void failIfAsked(const QString &operation) const
    {
        if (failing.contains(operation))
            throw trelvane::Failure(operation.toStdString() + " failed");
    }
    void record(const QString &call)
    {
        const QString operation = call.section(QLatin1Char(':'), 0, 0);
        auto *timer = parentWidget()
                          ? parentWidget()->findChild<QTimer *>(QStringLiteral("timTimer"))
                          : nullptr;
        timerAtCall.append(timer && timer->isActive());
        calls.append(call);
        failIfAsked(operation);
    }
};
