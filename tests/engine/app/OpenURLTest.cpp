/*
 * Checks which links count as web links, and that OpenURL refuses the others with an error.
 */
#include "engine/app/Application.h"
#include "engine/app/TestHarness.h"

#include <gtest/gtest.h>

#include <string>

// Links come from build settings and data: only plain web links may reach the system browser.
TEST(OpenURL, OnlyWebLinksPass) {
    struct Case {
        const char* url;
        bool accepted;
    };
    // A link needs http or https in either case, something after the slashes, and no blank or line
    // break anywhere; the scheme must also come first.
    const Case cases[] = {
        {"https://example.org/gearkeep", true},
        {"HTTP://example.org", true},
        {"http://", false},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n; rm -rf ~", false},
        {"xdg-open https://example.org", false},
        {"ftp://example.org", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Application::IsWebLink(c.url), c.accepted) << c.url;
}

TEST(OpenURL, RefusedLinkIsLoggedAndHeadlessRunsOpenNothing) {
    TestHarness h;
    ASSERT_TRUE(h.started());
    EXPECT_FALSE(Application::OpenURL("mailto:someone@example.org"));
    EXPECT_TRUE(h.log().ContainsError("refused"));
    // An accepted link returns true even though a headless run merely logs it, so the result tells
    // acceptance, not that a browser opened.
    EXPECT_TRUE(Application::OpenURL("https://example.org/page"));
    EXPECT_TRUE(h.log().Contains("not opened in a headless run"));
}
