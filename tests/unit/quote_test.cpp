// Expected texts come from Go 1.26: strconv.Quote, strconv.QuoteRune and
// strconv.Unquote.
#include "support/quote.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// text holds raw input bytes, and quoted holds the exact expected output, surrounding double
// quotes included.
struct QuoteCase {
    std::string_view text;
    std::string_view quoted;
};

const QuoteCase kQuoteCases[] = {
    {""sv, R"("")"sv},
    {"abc"sv, R"("abc")"sv},
    {"a\"b\\c"sv, R"("a\"b\\c")"sv},
    {"'"sv, R"("'")"sv},
    {"#$"sv, R"("#$")"sv},
    {"<>&"sv, R"("<>&")"sv},
    {"tab\there\nnl\rcr"sv, R"("tab\there\nnl\rcr")"sv},
    {"\a\b\f\v\x00\x01\x1f\x7f"sv, R"("\a\b\f\v\x00\x01\x1f\x7f")"sv},
    {"ação é"sv, R"("ação é")"sv},
    {"日本"sv, R"("日本")"sv},
    {"\xf0\x9f\x98\x80"sv, "\"\xf0\x9f\x98\x80\""sv},  // printable emoji stays
    {"\xef\xbf\xbd"sv, "\"\xef\xbf\xbd\""sv},          // a real U+FFFD stays
    // Invalid UTF-8: each bad byte as \xNN.
    {"\xff\xfe"sv, R"("\xff\xfe")"sv},
    {"a\xc3"sv, R"("a\xc3")"sv},
    {"\xed\xa0\x80"sv, R"("\xed\xa0\x80")"sv},
    // Not printable: \u or \U escapes.
    {"\xef\xbb\xbf"sv, R"("\ufeff")"sv},  // U+FEFF
    {"\xc2\xa0"sv, R"("\u00a0")"sv},      // U+00A0
    {"\xc2\xad"sv, R"("\u00ad")"sv},      // U+00AD
    {"\xc2\x85"sv, R"("\u0085")"sv},      // U+0085
    {"\xe2\x80\xa8"sv, R"("\u2028")"sv},  // U+2028
    {"\xf3\xa0\x80\x81"sv, R"("\U000e0001")"sv},
    {"\xf4\x8f\xbf\xbf"sv, R"("\U0010ffff")"sv},
};

// PrintToString shows the input with escapes, so a failing row stays readable.
TEST(Quote, MatchesGoStrconvQuote) {
    for (const QuoteCase& c : kQuoteCases) {
        EXPECT_EQ(support::quote(c.text), c.quoted) << testing::PrintToString(c.text);
    }
}

struct RuneCase {
    char32_t rune;
    std::string_view quoted;
};

const RuneCase kRuneCases[] = {
    {0x61, R"('a')"sv},
    {0x23, R"('#')"sv},
    {0x24, R"('$')"sv},
    {0x20, R"(' ')"sv},
    {0x27, R"('\'')"sv},
    {0x22, R"('"')"sv},
    {0x5C, R"('\\')"sv},
    {0x0, R"('\x00')"sv},
    {0x7, R"('\a')"sv},
    {0x8, R"('\b')"sv},
    {0x9, R"('\t')"sv},
    {0xA, R"('\n')"sv},
    {0xB, R"('\v')"sv},
    {0xC, R"('\f')"sv},
    {0xD, R"('\r')"sv},
    {0x1B, R"('\x1b')"sv},
    {0x7F, R"('\x7f')"sv},
    {0x80, R"('\u0080')"sv},
    {0x85, R"('\u0085')"sv},
    {0xA0, R"('\u00a0')"sv},
    {0xAD, R"('\u00ad')"sv},
    {0xE9, "'\xc3\xa9'"sv},  // é
    {0x2028, R"('\u2028')"sv},
    {0x3000, R"('\u3000')"sv},
    {0xFEFF, R"('\ufeff')"sv},
    {0xFFFD, "'\xef\xbf\xbd'"sv},
    {0xD800, "'\xef\xbf\xbd'"sv},  // invalid code points become U+FFFD
    {0x110000, "'\xef\xbf\xbd'"sv},
    {0x110063, "'\xef\xbf\xbd'"sv},
    {0x1F600, "'\xf0\x9f\x98\x80'"sv},
    {0xE0001, R"('\U000e0001')"sv},
    {0x10FFFF, R"('\U0010ffff')"sv},
};

// The code point is printed in hexadecimal so a failure names it directly.
TEST(QuoteRune, MatchesGoStrconvQuoteRune) {
    for (const RuneCase& c : kRuneCases) {
        EXPECT_EQ(support::quoteRune(c.rune), c.quoted) << std::hex << static_cast<unsigned>(c.rune);
    }
}

struct UnquoteCase {
    std::string_view literal;
    // nullopt means unquote must reject the literal.
    std::optional<std::string_view> value;
};

const UnquoteCase kUnquoteCases[] = {
    {R"("")"sv, ""sv},
    {R"("abc")"sv, "abc"sv},
    {R"("  ")"sv, "  "sv},
    {R"("'")"sv, "'"sv},
    {R"("a\"b")"sv, "a\"b"sv},
    {R"("\\")"sv, "\\"sv},
    {R"("\a\b\f\n\r\t\v\\\"")"sv, "\a\b\f\n\r\t\v\\\""sv},
    {R"("\x41\x7f\xff")"sv, "A\x7f\xff"sv},  // \x gives a single byte, possibly not UTF-8
    {R"("\xc3\xa9")"sv, "\xc3\xa9"sv},
    {R"("\101\377\000")"sv, "A\xff\x00"sv},
    {R"("\u0000")"sv, "\x00"sv},
    {R"("\u00e9\U0001F600")"sv, "\xc3\xa9\xf0\x9f\x98\x80"sv},
    {R"("\U0010ffff")"sv, "\xf4\x8f\xbf\xbf"sv},
    {"\"a\rb\""sv, "a\rb"sv},  // a raw carriage return or tab is allowed
    {"\"tab\tok\""sv, "tab\tok"sv},
    {"\"\x00\""sv, "\x00"sv},
    {"\"a\xc3\xa7\xc3\xa3o\""sv, "a\xc3\xa7\xc3\xa3o"sv},
    // Invalid UTF-8 inside the literal is accepted and read as U+FFFD.
    {"\"\xff\""sv, "\xef\xbf\xbd"sv},
    {"\"\xff" "a\\n\""sv, "\xef\xbf\xbd" "a\n"sv},
    // Invalid literals.
    {"\"a\nb\""sv, std::nullopt},  // raw line feed
    {R"("\q")"sv, std::nullopt},
    {R"("\'")"sv, std::nullopt},
    {R"("\400")"sv, std::nullopt},  // octal above 255
    {R"("\18")"sv, std::nullopt},
    {R"("\1")"sv, std::nullopt},
    {R"("\x4")"sv, std::nullopt},
    {R"("\x4g")"sv, std::nullopt},
    {R"("\u12")"sv, std::nullopt},
    {R"("\u12g4")"sv, std::nullopt},
    {R"("\ud800")"sv, std::nullopt},  // surrogates
    {R"("\uDFFF")"sv, std::nullopt},
    {R"("\U00110000")"sv, std::nullopt},
    {R"("\UFFFFFFFF")"sv, std::nullopt},
    {R"("\Ufffd")"sv, std::nullopt},
    {"\"\\\n\""sv, std::nullopt},
    {R"("a"b")"sv, std::nullopt},  // unescaped quote inside
    {R"("\")"sv, std::nullopt},
    {R"("\)"sv, std::nullopt},
    {R"("abc)"sv, std::nullopt},
    {R"(abc")"sv, std::nullopt},
    {R"(")"sv, std::nullopt},
    {""sv, std::nullopt},
    // Go also unquotes raw and rune literals; this helper takes interpreted strings only.
    {"`abc`"sv, std::nullopt},
    {"'a'"sv, std::nullopt},
};

// ASSERT stops the row before *got is read when unquote wrongly rejects.
TEST(Unquote, MatchesGoStrconvUnquoteForInterpretedStrings) {
    for (const UnquoteCase& c : kUnquoteCases) {
        const std::optional<std::string> got = support::unquote(c.literal);
        if (c.value) {
            ASSERT_TRUE(got.has_value()) << testing::PrintToString(c.literal);
            EXPECT_EQ(*got, *c.value) << testing::PrintToString(c.literal);
        } else {
            EXPECT_FALSE(got.has_value()) << testing::PrintToString(c.literal);
        }
    }
}

// Round trips hold even for invalid bytes. quote turns each such byte into \xNN, and unquote
// restores the byte, whereas a raw invalid byte inside a literal would come back as U+FFFD.
TEST(Unquote, InvertsQuote) {
    const std::string_view texts[] = {
        "plain"sv, "a\"b\\c\n\t\x01\x7f"sv, "a\xc3\xa7\xc3\xa3o \xef\xbb\xbf \xe2\x80\xa8"sv,
        "\xf3\xa0\x80\x81 \xf0\x9f\x98\x80"sv, "bad \xff\xfe bytes"sv,
    };
    for (std::string_view text : texts) {
        const std::optional<std::string> back = support::unquote(support::quote(text));
        ASSERT_TRUE(back.has_value()) << testing::PrintToString(text);
        EXPECT_EQ(*back, text);
    }
}

}  // namespace
