// The advertisement panel shows its address and opens web pages only.
#include "companions/shell_open.h"
#include "companions/web_policy.h"
#include "companions/web_view.h"
#include "tests/support/test_mouse.h"
#include "tests/support/qt_app.h"

#include <gtest/gtest.h>

namespace tavlero {
namespace {

// The tests on this fixture build widgets, and Qt needs an application object before the first
// QWidget exists; SetUp runs ahead of each test body and sees to that. The WebPolicy test handles
// only QUrl values, so it does without the fixture.
class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureQtApp(); }
    void Click(QWidget& w) { m_mouse.Click(w); }
    test::TestMouse m_mouse;
};

TEST_F(WebViewTest, TheAddressCarriesTheTablesNumbers) {
    // The base address has no query, so the three numbers follow a "?" in argument order: 3
    // becomes type, 2 subtype and 15 roomid.
    EXPECT_EQ(CWebView::AdvertisementAddress("http://ads.example/table", 3, 2, 15),
              "http://ads.example/table?type=3&subtype=2&roomid=15");
}

TEST_F(WebViewTest, AClickOpensTheWebPageInTheBrowser) {
    RecordingShellOpen shell;
    CWebView view(nullptr, shell);
    view.resize(300, 40);
    Click(view); // nothing to open yet
    EXPECT_TRUE(shell.opened().empty());
    view.Navigate("https://ads.example/t?type=1&subtype=1&roomid=2");
    Click(view);
    ASSERT_EQ(shell.opened().size(), 1u);
    EXPECT_EQ(shell.opened()[0], QUrl("https://ads.example/t?type=1&subtype=1&roomid=2"));
    EXPECT_EQ(view.toolTip(), view.Address());
    // Grabbing renders the widget into a pixmap, so the painting code runs with an address set
    // although the panel is never shown.
    EXPECT_FALSE(view.grab().isNull());
}

TEST_F(WebViewTest, OnlyWebPagesAreOpened) {
    RecordingShellOpen shell;
    CWebView view(nullptr, shell);
    for (const char* address :
         {"file:///usr/bin/xterm", "javascript:alert(1)", "ftp://host/x", "http://", "junk"}) {
        SCOPED_TRACE(address);
        view.Navigate(address);
        EXPECT_FALSE(view.OpenPage());
    }
    EXPECT_TRUE(shell.opened().empty());
    // Scheme and host compare without regard to case, so capitals must not get a web address
    // refused.
    view.Navigate("HTTP://Ads.Example/");
    EXPECT_TRUE(view.OpenPage());
}

// The page comes from the lobby's address; what it may reach and where each navigation goes.
TEST(WebPolicy, ThePageStaysOnTheWebAndLinksGoToTheBrowser) {
    // The page itself sits on loopback, so its own host and port have to stay usable while the
    // rest of the machine is refused: port 8080 passes and 8081 does not.
    const QUrl page("http://127.0.0.1:8080/ad?type=1");
    using N = WebNavigation;
    struct Case {
        const char* target;
        bool linkClicked, redirect, mainFrame;
        N expected;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/ad?type=1", false, false, true, N::kShowHere}, // the first load
        {"http://127.0.0.1:8080/ad?type=1#top", true, false, true, N::kShowHere},
        {"https://ads.example/next", true, false, true, N::kOpenOutside},
        {"https://ads.example/next", false, false, true, N::kRefuse}, // a script moving the panel
        {"https://ads.example/moved", false, true, true, N::kShowHere},
        {"https://ads.example/frame", false, false, false, N::kShowHere},
        {"http://127.0.0.1:8080/other", true, false, true, N::kOpenOutside}, // the page's own host
        {"http://127.0.0.1:8081/", true, false, true, N::kRefuse},         // another port there
        {"file:///etc/passwd", true, false, true, N::kRefuse},
        {"javascript:alert(1)", true, false, true, N::kRefuse},
        {"ftp://ads.example/", true, false, true, N::kRefuse},
        {"http://localhost/", true, false, true, N::kRefuse},
        {"http://router.localhost/", true, false, true, N::kRefuse},
        {"http://192.168.1.1/reboot", true, false, true, N::kRefuse},
        {"http://10.0.0.8/", true, false, false, N::kRefuse},
        {"http://172.20.1.1/", true, true, true, N::kRefuse},
        {"http://169.254.169.254/latest", true, false, true, N::kRefuse},
        {"http://0.0.0.0:8080/ad?type=1", true, false, true, N::kRefuse},
        {"http://2130706433/", true, false, true, N::kRefuse}, // 127.0.0.1 written as one number
        {"http://[::1]:8080/", true, false, true, N::kRefuse},
        {"http://[::ffff:192.168.0.1]/", true, false, true, N::kRefuse},
        {"http://[fd00::1]/", true, false, true, N::kRefuse},
        {"http://[fe80::1]/", true, false, true, N::kRefuse},
        {"http://172.32.0.1/", true, false, true, N::kOpenOutside}, // just outside 172.16/12
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JudgeWebNavigation(page, WebNavigationRequest{QUrl(c.target), c.linkClicked, c.redirect,
                                                                c.mainFrame}),
                  c.expected)
            << c.target;
    }
    // What the page loads is judged against the page's own address too: the same host and port
    // pass, another port on that host does not, and neither does a data: address, though it names
    // no host.
    EXPECT_TRUE(WebPageMayReach(page, QUrl("http://127.0.0.1:8080/picture.png")));
    EXPECT_FALSE(WebPageMayReach(page, QUrl("http://127.0.0.1:631/printers")));
    EXPECT_FALSE(WebPageMayReach(page, QUrl("data:text/html,hi")));
}


} // namespace
} // namespace tavlero
