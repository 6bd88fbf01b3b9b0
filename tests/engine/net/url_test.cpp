#include <gtest/gtest.h>

#include "engine/platform/Url.h"

using engine::Url;

TEST(Url, CompleteAddsHttpWhereNoSchemeIsNamed) {
    struct Case {
        const char* in;
        const char* out;
        bool web;
    };
    const Case cases[] = {
        {"example.org/switch.json", "http://example.org/switch.json", true},
        {"  example.org  ", "http://example.org", true},
        {"localhost:8080/a", "http://localhost:8080/a", true},
        {"127.0.0.1:80", "http://127.0.0.1:80", true},
        {"http://example.org", "http://example.org", true},
        {"HTTPS://example.org/x", "HTTPS://example.org/x", true},
        {"file:///etc/passwd", "file:///etc/passwd", false},
        {"javascript:alert(1)", "javascript:alert(1)", false},
        {"mailto:someone@example.org", "mailto:someone@example.org", false},
        {"", "", false},
        {" \t\n", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Url::complete(c.in), c.out) << '"' << c.in << '"';
        EXPECT_EQ(Url::isWeb(Url::complete(c.in)), c.web) << '"' << c.in << '"';
    }
    EXPECT_EQ(Url::scheme("JavaScript:void(0)"), "javascript");
    // Text before a colon is not enough for a scheme: here it is a host and 8080 its port.
    EXPECT_EQ(Url::scheme("example.org:8080"), "");
}
