// The addresses the update channel accepts.
#include <gtest/gtest.h>

#include "cli/secure_url.h"

namespace {

TEST(UpdateSecureURL, HttpsWithAHostAndNoUser) {
    struct Case {
        const char* address;
        bool secure;
    };
    for (const Case& c : {
             Case{"https://example.com/velora/manifest.json", true},
             Case{"HTTPS://example.com", true},
             Case{"hTtPs://127.0.0.1:8443/m?x=1#top", true},
             Case{"https://[::1]:443/m", true},
             Case{"https://example.com:/m", true},
             Case{"http://example.com/m", false},
             Case{"ftp://example.com/m", false},
             Case{"example.com/m", false},
             Case{"https:example.com/m", false},
             Case{"https:///m", false},
             Case{"https://:443/m", false},
             Case{"https://[]/m", false},
             Case{"https://user@example.com/m", false},
             Case{"https://user:secret@example.com/m", false},
             Case{"https://@example.com/m", false},
             Case{"https://example.com:44x/m", false},
             Case{"https://exa mple.com/m", false},
             Case{"https://example.com/m\n", false},
             Case{"https://[::1/m", false},
             Case{"https://ex%2.com/m", false},
             Case{"", false},
         }) {
        EXPECT_EQ(cli::secureURL(c.address), c.secure) << c.address;
    }
}

}  // namespace
