// Expected values come from Go 1.26: utf8.DecodeRuneInString, utf8.ValidString,
// utf8.RuneCountInString, utf8.AppendRune and utf8.ValidRune.
#include "support/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

struct DecodeCase {
    std::string_view text;
    char32_t rune;
    int width;
    bool valid;
    std::size_t count;
};

const DecodeCase kDecodeCases[] = {
    {""sv, 0xFFFD, 0, true, 0},
    {"a"sv, 0x61, 1, true, 1},
    {"\x00"sv, 0x0, 1, true, 1},
    {"\x7f"sv, 0x7F, 1, true, 1},
    {"\xc2\x80"sv, 0x80, 2, true, 1},
    {"\xc3\xa9"sv, 0xE9, 2, true, 1},       // é
    {"\xc3\xa9x"sv, 0xE9, 2, true, 2},
    {"\xe0\xa0\x80"sv, 0x800, 3, true, 1},
    {"\xe2\x82\xac"sv, 0x20AC, 3, true, 1},  // €
    {"\xed\x9f\xbf"sv, 0xD7FF, 3, true, 1},
    {"\xee\x80\x80"sv, 0xE000, 3, true, 1},
    {"\xef\xbf\xbd"sv, 0xFFFD, 3, true, 1},  // a real U+FFFD is three bytes wide
    {"\xf0\x90\x80\x80"sv, 0x10000, 4, true, 1},
    {"\xf0\x9f\x98\x80"sv, 0x1F600, 4, true, 1},
    {"\xf4\x8f\xbf\xbf"sv, 0x10FFFF, 4, true, 1},
    // Invalid: every bad byte is U+FFFD one byte wide.
    {"\xff"sv, 0xFFFD, 1, false, 1},
    {"\x80"sv, 0xFFFD, 1, false, 1},              // lone continuation byte
    {"\xc0\x80"sv, 0xFFFD, 1, false, 2},          // overlong NUL
    {"\xc1\xbf"sv, 0xFFFD, 1, false, 2},          // overlong
    {"\xe0\x80\x80"sv, 0xFFFD, 1, false, 3},      // overlong
    {"\xf0\x8f\xbf\xbf"sv, 0xFFFD, 1, false, 4},  // overlong
    {"\xed\xa0\x80"sv, 0xFFFD, 1, false, 3},      // surrogate U+D800
    {"\xf4\x90\x80\x80"sv, 0xFFFD, 1, false, 4},  // beyond U+10FFFF
    {"\xf5\x80\x80\x80"sv, 0xFFFD, 1, false, 4},
    {"\xc3"sv, 0xFFFD, 1, false, 1},              // truncated
    {"\xe2\x82"sv, 0xFFFD, 1, false, 2},
    {"\xf0\x9f\x98"sv, 0xFFFD, 1, false, 3},
    {"\xe2(\xa1"sv, 0xFFFD, 1, false, 3},         // bad continuation byte
};

TEST(Utf8, DecodeRuneFollowsGo) {
    for (const DecodeCase& c : kDecodeCases) {
        const support::DecodedRune d = support::decodeRune(c.text);
        EXPECT_EQ(d.rune, c.rune) << testing::PrintToString(c.text);
        EXPECT_EQ(d.width, c.width) << testing::PrintToString(c.text);
    }
}

TEST(Utf8, ValidAndCountFollowGo) {
    for (const DecodeCase& c : kDecodeCases) {
        EXPECT_EQ(support::validUtf8(c.text), c.valid) << testing::PrintToString(c.text);
        EXPECT_EQ(support::runeCount(c.text), c.count) << testing::PrintToString(c.text);
    }
}

TEST(Utf8, DecodeAtPosition) {
    const std::string_view text = "a\xc3\xa9\xff"sv;
    EXPECT_EQ(support::decodeRune(text, 1).rune, 0xE9u);
    EXPECT_EQ(support::decodeRune(text, 1).width, 2);
    EXPECT_EQ(support::decodeRune(text, 2).rune, 0xFFFDu);  // inside é: a continuation byte
    EXPECT_EQ(support::decodeRune(text, 2).width, 1);
    EXPECT_EQ(support::decodeRune(text, 3).width, 1);
    EXPECT_EQ(support::decodeRune(text, 4).width, 0);  // the end
    EXPECT_EQ(support::decodeRune(text, 9).width, 0);
}

TEST(Utf8, LongerTexts) {
    struct Case {
        std::string_view text;
        std::size_t count;
        bool valid;
    };
    const Case cases[] = {
        {"S\xc3\xa3o Paulo"sv, 9, true},
        {"a\xc3\xa7\xc3\xa3o\xff\xc3\xa9"sv, 6, false},  // ação, a bad byte, é
        {"abcdefghijklmnop\xc3\xa9"sv, 17, true},
        {"abcdefgh\xe2\x82"sv, 10, false},  // truncated after a full ASCII word
        {"h\xc3\xa9llo w\xc3\xb6rld \xc4\x83\xc3\xa2 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e "
         "\xf0\x9f\x98\x80\xf0\x9f\x98\x80"sv,
         21, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(support::runeCount(c.text), c.count) << testing::PrintToString(c.text);
        EXPECT_EQ(support::validUtf8(c.text), c.valid) << testing::PrintToString(c.text);
    }
}

TEST(Utf8, AppendRuneAndValidRune) {
    struct Case {
        char32_t rune;
        std::string_view bytes;
        bool valid;
    };
    const Case cases[] = {
        {0x0, "\x00"sv, true},
        {0x7F, "\x7f"sv, true},
        {0x80, "\xc2\x80"sv, true},
        {0x7FF, "\xdf\xbf"sv, true},
        {0x800, "\xe0\xa0\x80"sv, true},
        {0xD7FF, "\xed\x9f\xbf"sv, true},
        {0xD800, "\xef\xbf\xbd"sv, false},  // surrogates are written as U+FFFD
        {0xDFFF, "\xef\xbf\xbd"sv, false},
        {0xE000, "\xee\x80\x80"sv, true},
        {0xFFFD, "\xef\xbf\xbd"sv, true},
        {0xFFFF, "\xef\xbf\xbf"sv, true},
        {0x10000, "\xf0\x90\x80\x80"sv, true},
        {0x10FFFF, "\xf4\x8f\xbf\xbf"sv, true},
        {0x110000, "\xef\xbf\xbd"sv, false},
    };
    for (const Case& c : cases) {
        std::string out = "x";
        support::appendRune(out, c.rune);
        EXPECT_EQ(out, "x" + std::string(c.bytes)) << static_cast<unsigned>(c.rune);
        EXPECT_EQ(support::validRune(c.rune), c.valid) << static_cast<unsigned>(c.rune);
    }
}

}  // namespace
