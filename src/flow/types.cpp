// The type notation of flow modules and the literal rule of "const".
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "flow/flow.h"
#include "support/quote.h"

namespace flow {
namespace {

constexpr std::int64_t kLargestArray = 65536;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Canonical decimal: digits without leading zeros (and not "0" unless `zeroAllowed`).
bool canonicalDigits(std::string_view digits, bool zeroAllowed) {
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit)) return false;
    if (digits[0] == '0') return zeroAllowed && digits.size() == 1;
    return true;
}

bool intLiteral(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = negative ? text.substr(1) : text;
    if (!canonicalDigits(digits, !negative)) return false;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Digits of `isDigitOf` from `at`, with Go's underscores, each between two digits;
// returns how many digits there were.
template <typename IsDigit>
std::size_t digitRun(std::string_view text, std::size_t& at, IsDigit isDigitOf) {
    std::size_t count = 0;
    while (at < text.size()) {
        if (isDigitOf(text[at])) {
            ++count;
            ++at;
        } else if (count > 0 && text[at] == '_' && at + 1 < text.size() && isDigitOf(text[at + 1])) {
            ++at;
        } else {
            break;
        }
    }
    return count;
}

// The text for strtod, which knows no underscores; always true.
bool stripUnderscores(std::string_view text, std::string& plain) {
    plain.clear();
    for (char c : text) {
        if (c != '_') plain += c;
    }
    return true;
}

// Go's floating-point syntax: decimal with optional fraction and exponent, or
// hexadecimal with a "p" exponent; at least one digit in the mantissa.
bool floatSyntax(std::string_view text, std::string& plain) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const bool hex = text.size() >= at + 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X');
    std::size_t digits = 0;
    if (hex) {
        at += 2;
        // Go allows one underscore between the prefix and a digit.
        if (at + 1 < text.size() && text[at] == '_' && isHexDigit(text[at + 1])) ++at;
        digits += digitRun(text, at, isHexDigit);
        if (at < text.size() && text[at] == '.') {
            ++at;
            digits += digitRun(text, at, isHexDigit);
        }
        if (digits == 0 || at >= text.size() || (text[at] != 'p' && text[at] != 'P')) return false;
    } else {
        digits += digitRun(text, at, isDigit);
        if (at < text.size() && text[at] == '.') {
            ++at;
            digits += digitRun(text, at, isDigit);
        }
        if (digits == 0) return false;
        if (at == text.size()) return stripUnderscores(text, plain);
        if (text[at] != 'e' && text[at] != 'E') return false;
    }
    ++at;  // the exponent letter
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digitRun(text, at, isDigit) == 0 || at != text.size()) return false;
    return stripUnderscores(text, plain);
}

bool floatLiteral(std::string_view text) {
    if (text.find_first_of(".eE") == std::string_view::npos) return false;
    std::string plain;
    if (!floatSyntax(text, plain)) return false;
    // Finite: beyond the largest float is out of range; below the smallest is zero.
    const double value = std::strtod(plain.c_str(), nullptr);
    return std::isfinite(value);
}

}  // namespace

bool isScalar(std::string_view type) {
    return type == "int" || type == "float" || type == "bool" || type == "string";
}

std::int64_t ArraySize(std::string_view type) {
    if (type.size() < 2 || type[0] != '[') return 0;
    const std::size_t close = type.find(']');
    if (close == std::string_view::npos || !isScalar(type.substr(close + 1))) return 0;
    const std::string_view digits = type.substr(1, close - 1);
    if (!canonicalDigits(digits, false) || digits.size() > 5) return 0;
    std::int64_t size = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), size);
    return size <= kLargestArray ? size : 0;
}

std::string Element(std::string_view type) {
    if (type.starts_with("[]")) {
        const std::string_view element = type.substr(2);
        return isScalar(element) ? std::string(element) : std::string();
    }
    if (ArraySize(type) == 0) return {};
    return std::string(type.substr(type.find(']') + 1));
}

bool valid(std::string_view type) {
    return isScalar(type) || type == "map" || type == "any" || !Element(type).empty();
}

bool lit(std::string_view type, std::string_view text) {
    if (type == "int") return intLiteral(text);
    if (type == "float") return floatLiteral(text);
    if (type == "bool") return text == "true" || text == "false";
    if (type == "string") return !text.empty() && text[0] == '"' && support::unquote(text).has_value();
    return false;
}

std::string quoted(std::string_view text) { return support::quote(text); }

bool unquote(std::string_view literal, std::string& text) {
    std::optional<std::string> value = support::unquote(literal);
    if (!value) return false;
    text = std::move(*value);
    return true;
}

}  // namespace flow
