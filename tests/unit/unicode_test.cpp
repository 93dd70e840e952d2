// Expected values come from Go 1.26 (Unicode 15.0.0): unicode.IsLetter,
// unicode.Is(unicode.Nd, r), unicode.Is(unicode.White_Space, r), strconv.IsPrint,
// unicode.ToUpper, unicode.SimpleFold and strings.EqualFold.
#include "support/unicode.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

struct ClassCase {
    char32_t rune;
    bool letter, digit, space, print;
    char32_t upper, fold;
};

const ClassCase kClassCases[] = {
    {0x0061, true, false, false, true, 0x0041, 0x0041},    // a
    {0x005A, true, false, false, true, 0x005A, 0x007A},    // Z
    {0x005F, false, false, false, true, 0x005F, 0x005F},   // _
    {0x0030, false, true, false, true, 0x0030, 0x0030},
    {0x0039, false, true, false, true, 0x0039, 0x0039},
    {0x0020, false, false, true, true, 0x0020, 0x0020},
    {0x0009, false, false, true, false, 0x0009, 0x0009},
    {0x000A, false, false, true, false, 0x000A, 0x000A},
    {0x000B, false, false, true, false, 0x000B, 0x000B},
    {0x000C, false, false, true, false, 0x000C, 0x000C},
    {0x000D, false, false, true, false, 0x000D, 0x000D},
    {0x007F, false, false, false, false, 0x007F, 0x007F},
    {0x0085, false, false, true, false, 0x0085, 0x0085},   // next line
    {0x00A0, false, false, true, false, 0x00A0, 0x00A0},   // no-break space: space, not printable
    {0x00AA, true, false, false, true, 0x00AA, 0x00AA},    // ª (Lo)
    {0x00AD, false, false, false, false, 0x00AD, 0x00AD},  // soft hyphen
    {0x00B2, false, false, false, true, 0x00B2, 0x00B2},   // ² is No, not Nd
    {0x00B5, true, false, false, true, 0x039C, 0x039C},    // micro sign
    {0x00C0, true, false, false, true, 0x00C0, 0x00E0},    // À
    {0x00E9, true, false, false, true, 0x00C9, 0x00C9},    // é
    {0x00F7, false, false, false, true, 0x00F7, 0x00F7},   // ÷
    {0x00FF, true, false, false, true, 0x0178, 0x0178},    // ÿ
    {0x01C5, true, false, false, true, 0x01C4, 0x01C6},    // ǅ (Lt)
    {0x02B0, true, false, false, true, 0x02B0, 0x02B0},    // ʰ (Lm)
    {0x03B1, true, false, false, true, 0x0391, 0x0391},  // α
    {0x03A9, true, false, false, true, 0x03A9, 0x03C9},    // Ω
    {0x0416, true, false, false, true, 0x0416, 0x0436},    // Ж
    {0x05D0, true, false, false, true, 0x05D0, 0x05D0},    // א
    {0x0660, false, true, false, true, 0x0660, 0x0660},    // Arabic-Indic zero
    {0x0966, false, true, false, true, 0x0966, 0x0966},    // Devanagari zero
    {0x1680, false, false, true, false, 0x1680, 0x1680},   // Ogham space mark
    {0x2000, false, false, true, false, 0x2000, 0x2000},
    {0x200B, false, false, false, false, 0x200B, 0x200B},  // zero width space is not White_Space
    {0x2028, false, false, true, false, 0x2028, 0x2028},
    {0x2029, false, false, true, false, 0x2029, 0x2029},
    {0x202F, false, false, true, false, 0x202F, 0x202F},
    {0x205F, false, false, true, false, 0x205F, 0x205F},
    {0x212A, true, false, false, true, 0x212A, 0x004B},    // Kelvin sign
    {0x2160, false, false, false, true, 0x2160, 0x2170},   // Roman numeral one (Nl)
    {0x24B6, false, false, false, true, 0x24B6, 0x24D0},   // circled A (So)
    {0x3000, false, false, true, false, 0x3000, 0x3000},
    {0x4E2D, true, false, false, true, 0x4E2D, 0x4E2D},    // 中
    {0xD800, false, false, false, false, 0xD800, 0xD800},  // surrogate
    {0xE000, false, false, false, false, 0xE000, 0xE000},  // private use
    {0xFEFF, false, false, false, false, 0xFEFF, 0xFEFF},  // byte-order mark
    {0xFF10, false, true, false, true, 0xFF10, 0xFF10},    // fullwidth zero
    {0x10400, true, false, false, true, 0x10400, 0x10428},  // Deseret
    {0x1D7CE, false, true, false, true, 0x1D7CE, 0x1D7CE},  // mathematical bold zero
    {0x1E900, true, false, false, true, 0x1E900, 0x1E922},  // Adlam
    {0x1F600, false, false, false, true, 0x1F600, 0x1F600},  // emoji
    {0x10FFFF, false, false, false, false, 0x10FFFF, 0x10FFFF},
};

TEST(Unicode, ClassesAndCaseMappingFollowGo) {
    for (const ClassCase& c : kClassCases) {
        const auto code = static_cast<unsigned>(c.rune);
        EXPECT_EQ(support::isLetter(c.rune), c.letter) << std::hex << code;
        EXPECT_EQ(support::isDecimalDigit(c.rune), c.digit) << std::hex << code;
        EXPECT_EQ(support::isSpace(c.rune), c.space) << std::hex << code;
        EXPECT_EQ(support::isPrint(c.rune), c.print) << std::hex << code;
        EXPECT_EQ(support::toUpper(c.rune), c.upper) << std::hex << code;
        EXPECT_EQ(support::simpleFold(c.rune), c.fold) << std::hex << code;
    }
}

TEST(Unicode, SimpleFoldWalksTheWholeOrbit) {
    // k -> Kelvin sign -> K -> k; s -> long s -> S -> s; the three sigmas; µ, Μ, μ.
    const char32_t orbits[][2] = {
        {0x006B, 0x212A}, {0x212A, 0x004B}, {0x004B, 0x006B},
        {0x0073, 0x017F}, {0x017F, 0x0053}, {0x0053, 0x0073},
        {0x03A3, 0x03C2}, {0x03C2, 0x03C3}, {0x03C3, 0x03A3},
        {0x01C4, 0x01C5}, {0x01C5, 0x01C6}, {0x01C6, 0x01C4},
        {0x00B5, 0x039C}, {0x039C, 0x03BC}, {0x03BC, 0x00B5},
        {0x00DF, 0x1E9E}, {0x1E9E, 0x00DF},
        {0x03B8, 0x03D1}, {0x03D1, 0x03F4}, {0x03F4, 0x0398},
        {0x0130, 0x0130}, {0x0131, 0x0131},  // dotted and dotless i fold only to themselves
    };
    for (const auto& step : orbits) {
        EXPECT_EQ(support::simpleFold(step[0]), step[1]) << std::hex << static_cast<unsigned>(step[0]);
    }
}

// Every code point from U+0000 to U+110000 (one past the last), checked against a
// checksum that this Go 1.26 program prints:
//
//	h := uint64(14695981039346656037) // FNV-1a, 64 bits
//	add := func(b byte) { h ^= uint64(b); h *= 1099511628211 }
//	add32 := func(v rune) { for i := 0; i < 4; i++ { add(byte(v >> (8 * i))) } }
//	for r := rune(0); r <= unicode.MaxRune+1; r++ {
//		var f byte
//		if unicode.IsLetter(r) { f |= 1 }
//		if unicode.Is(unicode.Nd, r) { f |= 2 }
//		if unicode.Is(unicode.White_Space, r) { f |= 4 }
//		if strconv.IsPrint(r) { f |= 8 }
//		add(f); add32(unicode.ToUpper(r)); add32(unicode.SimpleFold(r))
//	}
//	fmt.Printf("0x%016X\n", h)
TEST(Unicode, AllCodePointsMatchGoChecksum) {
    std::uint64_t h = 14695981039346656037ULL;
    auto add = [&h](std::uint8_t b) {
        h ^= b;
        h *= 1099511628211ULL;
    };
    auto add32 = [&add](char32_t v) {
        for (int i = 0; i < 4; ++i) add(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    for (char32_t r = 0; r <= 0x110000; ++r) {
        std::uint8_t f = 0;
        if (support::isLetter(r)) f |= 1;
        if (support::isDecimalDigit(r)) f |= 2;
        if (support::isSpace(r)) f |= 4;
        if (support::isPrint(r)) f |= 8;
        add(f);
        add32(support::toUpper(r));
        add32(support::simpleFold(r));
    }
    EXPECT_EQ(h, 0x454DF33897084485ULL);
}

struct FoldCase {
    std::string_view a, b;
    bool equal;
};

const FoldCase kFoldCases[] = {
    {"Go", "GO", true},
    {"go", "gO", true},
    {"abc", "abd", false},
    {"abc", "ab", false},
    {"", "", true},
    {"", "a", false},
    {"@", "`", false},  // neighbours of the letters differ by 32 too
    {"[", "{", false},
    {"ação", "AÇÃO", true},
    {"é", "É", true},
    {"é", "e", false},
    {"ä", "a", false},
    {"straße", "STRASSE", false},  // no multi-character folding
    {"ß", "ẞ", true},
    {"Κόσμος", "ΚΌΣΜΟΣ", true},
    {"σ", "ς", true},
    {"Σ", "ς", true},
    {"µ", "Μ", true},  // micro sign and Greek capital mu
    {"µ", "μ", true},
    {"привет", "ПРИВЕТ", true},
    {"k", "\u212a", true},  // Kelvin sign
    {"K", "\u212a", true},
    {"kelvin", "\u212a" "ELVIN", true},
    {"a\u212a", "AK", true},
    {"s", "\u017f", true},  // long s
    {"ǅ", "ǆ", true},
    {"Ǆ", "ǆ", true},
    {"İ", "i", false},
    {"ı", "I", false},
    {"\U00010400", "\U00010428", true},
    {"🙂", "🙂", true},
    {"\xff", "\xfe", true},  // invalid bytes both read as U+FFFD
    {"\xff", "\xef\xbf\xbd", true},
    {"Ab\xff" "c", "aB\xfe" "C", true},
    {"abc", "abc\xff", false},
};

TEST(Unicode, EqualFoldMatchesGoStringsEqualFold) {
    for (const FoldCase& c : kFoldCases) {
        EXPECT_EQ(support::equalFold(c.a, c.b), c.equal)
            << testing::PrintToString(c.a) << " " << testing::PrintToString(c.b);
        EXPECT_EQ(support::equalFold(c.b, c.a), c.equal)
            << testing::PrintToString(c.b) << " " << testing::PrintToString(c.a);
    }
}

// The identifier rule the lexer and interpolation placeholders share: a letter or "_",
// then letters, "_" and Nd digits. A byte that is not UTF-8, U+FFFD itself and a
// combining mark end the name.
TEST(Unicode, IdentifierLengthFollowsTheNameRule) {
    struct Case {
        std::string_view text;
        std::size_t length;
    };
    const Case cases[] = {
        {"preço}", 6},
        {"_x9 ", 3},
        {"_", 1},
        {"x\u0663}", 3},  // Arabic-Indic digit three (Nd)
        {"\u01c5x", 3},   // Lt
        {"\u02b0", 2},    // Lm
        {"a.b", 1},
        {"e\u0301", 1},   // combining acute accent (Mn)
        {"9a", 0},
        {"\u0663a", 0},
        {"€", 0},
        {"a€", 1},
        {"a\xff" "b", 1},
        {"\xc3", 0},      // the first byte of "ç" alone
        {"\xef\xbf\xbd", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(support::identifierLength(c.text), c.length) << testing::PrintToString(std::string(c.text));
    }
}

}  // namespace
