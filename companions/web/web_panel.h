#pragma once
// The advertisement page on the web engine: one page, in a profile of its own that keeps nothing on
// disk, held to the rules of companions/web_policy.h. A link the user clicks goes to `openOutside`
// (the user's browser); every other way off the page is refused, and so is every request of the page
// for a file or a local address.

#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

class QWebEngineProfile;
class QWebEngineView;

namespace tavlero {

class WebPanelPage;
class WebPanelRequestGuard;

class WebPanel final : public QWidget {
public:
    WebPanel(QWidget* parent, QUrl page, std::function<void(const QUrl&)> openOutside);
    ~WebPanel() override;

    QWebEngineView& View() { return *m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // In this order: the view goes first, then its page, then the profile the page lives in.
    std::unique_ptr<WebPanelRequestGuard> m_guard;
    std::unique_ptr<QWebEngineProfile> m_profile;
    std::unique_ptr<WebPanelPage> m_page;
    std::unique_ptr<QWebEngineView> m_view;
};

} // namespace tavlero
