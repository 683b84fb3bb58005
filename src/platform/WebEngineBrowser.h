#pragma once

#include "WebBrowserControl.h"

#include <functional>

class QUrl;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace trelvane {

// The web browser control on Qt WebEngine. The busy state is a cached flag: polling it costs
// nothing. The engine starts only once the control has shown, so that its window shows at once.
class WebEngineBrowser : public WebBrowserControl {
    Q_OBJECT

public:
    using ProfileSource = std::function<QWebEngineProfile *()>;

    // The profile is asked for when the engine starts.
    explicit WebEngineBrowser(ProfileSource profile, QWidget *parent = nullptr);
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
    // The page, starting the engine if it has not started yet.
    QWebEnginePage *page();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load(const QUrl &url);
    bool isSameDocument(const QUrl &url) const;
    void onLoadStarted();
    void onLoadFinished();
    void onRendererGone();

    ProfileSource m_profile;
    QWebEngineView *m_view;
    QWebEnginePage *m_page = nullptr;
    bool m_busy = false;
};

} // namespace trelvane
