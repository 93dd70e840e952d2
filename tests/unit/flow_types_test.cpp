/*
 * Table-driven checks of flow's type helpers: array size, element and validity of type names, the
 * literal texts each type accepts, and quoting of strings and its inverse. Each expectation
 * streams its row into the failure message.
 */
#include <gtest/gtest.h>

#include "flow/flow.h"

namespace {

// Array sizes must be plain decimals from 1 to 65536, with no sign, leading zero or space, and
// lists of lists, of map or of any fail. Invalid types give size 0 and an empty element, and so do
// map and any.
TEST(FlowTypes, ArraySizeElementAndValid) {
    struct Case {
        const char* type;
        std::int64_t size;
        const char* element;
        bool valid;
    };
    const Case cases[] = {
        {"[65536]int", 65536, "int", true}, {"[65537]int", 0, "", false}, {"[1]bool", 1, "bool", true},
        {"[0]int", 0, "", false},           {"[007]int", 0, "", false},    {"[+3]int", 0, "", false},
        {"[3]string", 3, "string", true},   {"[]int", 0, "int", true},     {"[][]int", 0, "", false},
        {"[]map", 0, "", false},            {"[]any", 0, "", false},       {"[3]float", 3, "float", true},
        {"map", 0, "", true},               {"any", 0, "", true},          {"void", 0, "", false},
        {"record:x", 0, "", false},         {"enum:x", 0, "", false},      {"[ 3]int", 0, "", false},
        {"[3]", 0, "", false},              {"[99999999999999999999]int", 0, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(flow::ArraySize(c.type), c.size) << c.type;
        EXPECT_EQ(flow::Element(c.type), c.element) << c.type;
        EXPECT_EQ(flow::valid(c.type), c.valid) << c.type;
    }
}

// int takes a decimal in the int64 range with no plus sign or leading zero, and rejects -0. Only
// lowercase true is shown for bool. Strings must be double-quoted with known escapes. map and any
// take no literal.
TEST(FlowTypes, Literals) {
    struct Case {
        const char* type;
        const char* text;
        bool accepted;
    };
    // A float needs a point or an exponent, and a hex float needs both a point and a p exponent.
    // Single underscores may sit between digits or after 0x. Overflow such as 1e400 fails, while
    // underflow passes.
    const Case cases[] = {
        {"int", "0", true},          {"int", "-1", true},        {"int", "+1", false},
        {"int", "01", false},        {"int", "-0", false},       {"int", "9223372036854775807", true},
        {"int", "-9223372036854775808", true},                   {"int", "9223372036854775808", false},
        {"int", "", false},          {"int", "1.0", false},      {"float", "1", false},
        {"float", "NaN", false},     {"float", "1.5", true},     {"float", "1e3", true},
        {"float", "1E3", true},      {"float", "+1.5", true},    {"float", ".5", true},
        {"float", "2e3", true},      {"float", "1.", true},      {"float", "1e400", false},
        {"float", "1e-400", true},   {"float", "0x1.8p1", true}, {"float", "0x1p-2", false},
        {"float", "0x1.8", false},   {"float", "Inf", false},    {"float", "1_0.5", true},
        {"float", "0x_1.8p1", true}, {"float", "1.5x", false},   {"float", "e5", false},
        {"bool", "true", true},      {"bool", "True", false},    {"string", "\"a\\n\\x41\\101\\u00e9\"", true},
        {"string", "`a`", false},    {"string", "'a'", false},   {"string", "\"a\nb\"", false},
        {"string", "\"\\q\"", false}, {"string", "\"a", false},  {"map", "{}", false},
        {"any", "1", false},         {"float", "0x1.p1", true},  {"float", "0x1.8p1_0", true},
        {"float", "1_.5", false},    {"float", "1._5", false},   {"float", "1e_5", false},
        {"float", "1__0.5", false},  {"float", "0X1P+2.", false}, {"float", "1.5e", false},
    };
    for (const Case& c : cases) EXPECT_EQ(flow::lit(c.type, c.text), c.accepted) << c.type << " " << c.text;
}

// Control bytes become escapes, with \x07 written as \a; é stays as it is and U+2028 is escaped.
TEST(FlowTypes, QuotedFormAndBack) {
    EXPECT_EQ(flow::quoted("a\"b\\c\n\x07\x7f\xff é\u2028"), "\"a\\\"b\\\\c\\n\\a\\x7f\\xff é\\u2028\"");
    std::string text;
    ASSERT_TRUE(flow::unquote("\"a\\nb\"", text));
    EXPECT_EQ(text, "a\nb");
    EXPECT_FALSE(flow::unquote("`a`", text));
}

}  // namespace
