// The JSON text of a module parsed into a small document tree that keeps what Go's
// encoding/json decoder looks at: object members in document order, repeated keys
// included, and whether a number is an int64 literal. Strings are decoded as Go
// decodes them: a byte that is not valid UTF-8 and an unpaired UTF-16 surrogate
// escape each become U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace flow::json {

enum class Kind : std::uint8_t { Null, Boolean, Integer, Number, String, Array, Object };

struct Member;

struct Value {
    Kind kind = Kind::Null;
    std::int64_t integer = 0;  // Integer: an integer literal within int64
    std::string text;          // String: its value; Number: the literal (a fraction,
                               // an exponent or an integer outside int64)
    std::vector<Value> items;  // Array
    std::vector<Member> members;  // Object
};

struct Member {
    std::string key;
    Value value;
};

// Containers nested deeper than this are kept without their contents: no field of a
// module lies that deep, so only their kind can matter (to report a mistyped value).
inline constexpr std::size_t kKeptDepth = 16;
// Go's decoder refuses documents nested deeper than this.
inline constexpr std::size_t kMaxDepth = 10000;

// Go's case-insensitive match of an object key against an ASCII field name: simple
// case folding also joins the long s (U+017F) to s and the Kelvin sign (U+212A) to k.
bool sameFieldName(std::string_view key, std::string_view name);

// Parses `text` into `document`; returns "" or a message (without the "CFG: " lead).
std::string parse(std::string_view text, Value& document);

// The Portuguese name of a kind of value, for messages.
const char* kindName(Kind kind);

}  // namespace flow::json
