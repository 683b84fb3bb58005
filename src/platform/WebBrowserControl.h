#pragma once

#include "Twips.h"

#include <QString>
#include <QWidget>

namespace trelvane {

// The web browser control as the browser window sees it. Operations that cannot be carried
// out throw Failure.
class WebBrowserControl : public QWidget {
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void Navigate(const QString &address) = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh() = 0;
    virtual void GoSearch() = 0;
    virtual void Stop() = 0;
    virtual bool Busy() const = 0;
    virtual QString LocationName() const = 0;
    virtual QString LocationURL() const = 0;

    // Places the control in its container; its geometry is kept in twips.
    virtual void setGeometryTwips(const TwipsRect &rect) { placeTwips(this, rect); }

signals:
    // A load has ended, successfully or not.
    void DownloadComplete();
    // A top-level navigation has completed; the argument is the address now shown.
    void NavigateComplete(const QString &url);
};

} // namespace trelvane
