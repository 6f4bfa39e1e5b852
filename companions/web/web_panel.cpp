#include "companions/web/web_panel.h"

#include "companions/web_policy.h"

#include <QChildEvent>
#include <QDeadlineTimer>
#include <QEvent>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace tavlero {

// Every request the page makes (documents, pictures, scripts, fetches) passes here.
class WebPanelRequestGuard final : public QWebEngineUrlRequestInterceptor {
public:
    explicit WebPanelRequestGuard(QUrl page) : m_page(std::move(page)) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (!WebPageMayReach(m_page, info.requestUrl())) {
            info.block(true);
        }
    }

private:
    const QUrl m_page;
};

// The engine classes a page's own script moving the document like a click on a link; only one that
// follows a press of the user's mouse or keyboard on the page by at most kClickMs goes to the browser.
// The presses are seen on the view's children, where the engine takes its input.
class WebPanelInput final : public QObject {
public:
    static constexpr int kClickMs = 1000;

    explicit WebPanelInput(QWidget& view) { view.installEventFilter(this); }
    bool UserJustActed() const { return !m_lastAct.hasExpired(); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ChildAdded:
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) {
                child->installEventFilter(this);
            }
            break;
        case QEvent::MouseButtonRelease:
        case QEvent::KeyRelease:
            if (watched->parent() != nullptr && watched->isWidgetType()) {
                m_lastAct = QDeadlineTimer(kClickMs);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QDeadlineTimer m_lastAct{0};
};

class WebPanelPage final : public QWebEnginePage {
public:
    WebPanelPage(QWebEngineProfile* profile, QUrl page, std::function<void(const QUrl&)> openOutside)
        : QWebEnginePage(profile), m_page(std::move(page)), m_openOutside(std::move(openOutside)) {
        // A link with a target of its own asks for a window: the user's browser opens it instead.
        connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
            Judged(WebNavigationRequest{request.requestedUrl(), request.isUserInitiated() && UserJustActed(),
                                        false, true});
        });
    }

    void WatchInput(QWidget& view) { m_input = std::make_unique<WebPanelInput>(view); }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
        return Judged(WebNavigationRequest{url, type == NavigationTypeLinkClicked && UserJustActed(),
                                           type == NavigationTypeRedirect, isMainFrame});
    }

private:
    bool UserJustActed() const { return m_input && m_input->UserJustActed(); }

    bool Judged(const WebNavigationRequest& request) {
        switch (JudgeWebNavigation(m_page, request)) {
        case WebNavigation::kShowHere:
            return true;
        case WebNavigation::kOpenOutside:
            m_openOutside(request.target);
            return false;
        case WebNavigation::kRefuse:
            return false;
        }
        return false;
    }

    const QUrl m_page;
    const std::function<void(const QUrl&)> m_openOutside;
    std::unique_ptr<WebPanelInput> m_input;
};

WebPanel::WebPanel(QWidget* parent, QUrl page, std::function<void(const QUrl&)> openOutside)
    : QWidget(parent), m_guard(std::make_unique<WebPanelRequestGuard>(page)),
      m_profile(std::make_unique<QWebEngineProfile>()) { // no storage name: nothing is kept on disk
    m_profile->setUrlRequestInterceptor(m_guard.get());
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineSettings* settings = m_profile->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    m_page = std::make_unique<WebPanelPage>(m_profile.get(), page, std::move(openOutside));
    m_view = std::make_unique<QWebEngineView>(this);
    m_view->setPage(m_page.get());
    m_page->WatchInput(*m_view);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setGeometry(rect());
    m_page->load(page);
}

WebPanel::~WebPanel() = default;

void WebPanel::resizeEvent(QResizeEvent*) {
    m_view->setGeometry(rect());
}

} // namespace tavlero
