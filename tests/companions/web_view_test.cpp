// The advertisement panel shows its address and opens web pages only.
#include "companions/shell_open.h"
#include "companions/web_view.h"
#include "tests/support/test_mouse.h"
#include "tests/support/qt_app.h"

#include <gtest/gtest.h>

namespace tavlero {
namespace {

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override { test::EnsureQtApp(); }
    void Click(QWidget& w) { m_mouse.Click(w); }
    test::TestMouse m_mouse;
};

TEST_F(WebViewTest, TheAddressCarriesTheTablesNumbers) {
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
    view.Navigate("HTTP://Ads.Example/");
    EXPECT_TRUE(view.OpenPage());
}


} // namespace
} // namespace tavlero
