#include "gogen/number_literals.h"

#include <gtest/gtest.h>

namespace {

// Velora numbers are decimal; Go would read a leading zero as octal, so the Go text
// holds the canonical decimal.
TEST(NumberLiterals, GoTextIsCanonicalDecimal) {
    struct Case {
        const char* literal;
        const char* go;
    };
    const Case cases[] = {
        {"0", "0"},         {"7", "7"},       {"10", "10"},         {"100", "100"},
        {"010", "10"},      {"09", "9"},      {"007", "7"},         {"000", "0"},
        {"0.5", "0.5"},     {"00.5", "0.5"},  {"01.50", "1.50"},    {"0100.0", "100.0"},
        {"true", "true"},   {"\"007\"", "\"007\""},
    };
    for (const Case& c : cases) EXPECT_EQ(compiler::goNumberLiteral(c.literal), c.go) << c.literal;
}

}  // namespace
