#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "gogen/format_cache.h"

namespace {

// Known digests (FIPS 180-2 examples and the empty text), through the system's own
// implementation and the hexadecimal form the formatter cache names entries by.
TEST(Sha256, KnownDigestsOfWholeAndPiecewiseTexts) {
    const std::string million(1000000, 'a');
    struct Case {
        std::initializer_list<std::string_view> pieces;
        const char* hex;
    };
    const Case cases[] = {
        {{""}, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {{"abc"}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {{"a", "", "bc"}, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"},
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {{million}, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) EXPECT_EQ(compiler::sha256Hex(c.pieces), c.hex) << c.hex;
    EXPECT_EQ(platform::sha256({"abc"})[0], 0xba);
}

}  // namespace
