#pragma once

#include "WebBrowserControl.h"

class QUrl;
class QWebEngineProfile;
class QWebEngineView;

namespace trelvane {

// The web browser control on Qt WebEngine. The busy state is a cached flag: polling it costs
// nothing.
class WebEngineBrowser : public WebBrowserControl {
    Q_OBJECT

public:
    explicit WebEngineBrowser(QWebEngineProfile *profile, QWidget *parent = nullptr);

    void Navigate(const QString &address) override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void GoSearch() override;
    void Stop() override;
    bool Busy() const override { return m_busy; }
    QString LocationName() const override;
    QString LocationURL() const override;

    QWebEngineView *view() const { return m_view; }

private:
    void load(const QUrl &url);
    bool isSameDocument(const QUrl &url) const;
    void onLoadStarted();
    void onLoadFinished();
    void onRendererGone();

    QWebEngineView *m_view;
    bool m_busy = false;
};

} // namespace trelvane
