// Release versions of the update channel and their order.
#include <gtest/gtest.h>

#include "cli/update_version.h"
#include "error_of.h"

namespace {

using testing_support::errorOf;

TEST(UpdateVersion, PartsOfValidVersions) {
    struct Case {
        const char* text;
        cli::VersionParts parts;
    };
    for (const Case& c : {Case{"6.5.0-alpha", {6, 5, 0, true}}, Case{"6.5.0", {6, 5, 0, false}},
                          Case{"0.0.0", {0, 0, 0, false}}, Case{"10.200.3000", {10, 200, 3000, false}},
                          Case{"9223372036854775807.0.1", {9223372036854775807, 0, 1, false}}}) {
        const cli::VersionParts parts = cli::versionParts(c.text);
        EXPECT_EQ(parts.major, c.parts.major) << c.text;
        EXPECT_EQ(parts.minor, c.parts.minor) << c.text;
        EXPECT_EQ(parts.patch, c.parts.patch) << c.text;
        EXPECT_EQ(parts.alpha, c.parts.alpha) << c.text;
    }
}

TEST(UpdateVersion, AnyOtherFormIsInvalid) {
    for (const char* text : {"", "6.5", "6.5.0.1", "6.5.0-beta", "6.5.0-alpha1", "6.5.0-Alpha", "6.5.0alpha",
                             "6.5.0-", "6.5.0 ", " 6.5.0", "-6.5.0", "+6.5.0", "6..0", "v6.5.0", "6.5.x",
                             "9223372036854775808.0.0"}) {
        EXPECT_EQ(errorOf([&] { cli::versionParts(text); }), "versão inválida") << text;
    }
}

TEST(UpdateVersion, Order) {
    struct Case {
        const char* candidate;
        const char* current;
        bool newer;
    };
    for (const Case& c : {
             Case{"6.5.0", "6.5.0-alpha", true},
             Case{"6.5.0-alpha", "6.5.0", false},
             Case{"6.5.0-alpha", "6.5.0-alpha", false},
             Case{"6.5.0", "6.5.0", false},
             Case{"6.10.0", "6.9.9", true},
             Case{"6.9.9", "6.10.0", false},
             Case{"7.0.0-alpha", "6.99.99", true},
             Case{"6.5.1-alpha", "6.5.0", true},
             Case{"6.6.0-beta", "6.5.0-alpha", false},
             Case{"9.9.9", "6.5.0-beta", false},
         }) {
        EXPECT_EQ(cli::newer(c.candidate, c.current), c.newer) << c.candidate << " > " << c.current;
    }
}

}  // namespace
