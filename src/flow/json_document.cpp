// Parsing of a module's JSON text with nlohmann-json's event interface into the
// document tree of json_document.h, with the string decoding of Go's encoding/json.
#include "flow/json_document.h"

#include <algorithm>
#include <exception>
#include <new>
#include <nlohmann/json.hpp>

#include "support/utf8.h"

namespace flow::json {
namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The UTF-16 code unit of a \uXXXX escape at `at`, or -1 when there is none.
long escapedUnit(std::string_view text, std::size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
    long unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        if (!isHex(text[i])) return -1;
        const char c = text[i];
        unit = unit * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return unit;
}

bool highSurrogate(long unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool surrogate(long unit) { return unit >= 0xD800 && unit < 0xE000; }

// The text with Go's repairs inside strings, which nlohmann would refuse instead:
// each invalid UTF-8 byte becomes U+FFFD, and so does each \uXXXX escape of a
// surrogate that is not the first of a high-low pair. Bytes outside strings are
// left alone for the parser to judge. `grownAt` receives, for each repaired byte,
// the offset just after its three-byte replacement, to map error offsets back.
std::string repairedStrings(std::string_view text, std::vector<std::size_t>& grownAt) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (!inString) {
            inString = c == '"';
            out += c;
            ++i;
        } else if (c == '"') {
            inString = false;
            out += c;
            ++i;
        } else if (c == '\\') {
            const long unit = escapedUnit(text, i);
            const long next = escapedUnit(text, i + 6);
            if (highSurrogate(unit) && next >= 0xDC00 && next < 0xE000) {
                out.append(text.substr(i, 12));  // a pair, decoded whole by the parser
                i += 12;
            } else if (surrogate(unit)) {
                out += "\\ufffd";
                i += 6;
            } else {
                // Other escapes are copied whole, or left for the parser to refuse.
                const std::size_t width = unit >= 0 ? 6 : std::min<std::size_t>(2, text.size() - i);
                out.append(text.substr(i, width));
                i += width;
            }
        } else if (static_cast<unsigned char>(c) < 0x80) {
            out += c;
            ++i;
        } else {
            const support::DecodedRune rune = support::decodeRune(text, i);
            if (rune.width == 1) {
                out += "\xEF\xBF\xBD";
                grownAt.push_back(out.size());
                ++i;
            } else {
                out.append(text.substr(i, static_cast<std::size_t>(rune.width)));
                i += static_cast<std::size_t>(rune.width);
            }
        }
    }
    return out;
}

// Builds the tree from the parser's events.
class TreeBuilder {
public:
    explicit TreeBuilder(Value& root) : root_(root) {}

    bool null() { return add(Kind::Null); }
    bool boolean(bool) { return add(Kind::Boolean); }
    bool number_integer(std::int64_t value) {
        if (Value* v = add(Kind::Integer)) v->integer = value;
        return true;
    }
    bool number_unsigned(std::uint64_t value) {
        if (value > static_cast<std::uint64_t>(INT64_MAX)) {
            if (Value* v = add(Kind::Number)) v->text = std::to_string(value);
        } else if (Value* v = add(Kind::Integer)) {
            v->integer = static_cast<std::int64_t>(value);
        }
        return true;
    }
    bool number_float(double, const std::string& literal) {
        if (Value* v = add(Kind::Number)) v->text = literal;
        return true;
    }
    bool string(std::string& value) {
        if (Value* v = add(Kind::String)) v->text = std::move(value);
        return true;
    }
    bool binary(nlohmann::json::binary_t&) { return true; }  // never produced by JSON text
    bool start_object(std::size_t) { return open(Kind::Object); }
    bool key(std::string& name) {
        if (skipped_ == 0) stack_.back()->members.push_back(Member{std::move(name), Value{}});
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Kind::Array); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception&) {
        errorAt_ = position;
        return false;
    }

    std::size_t errorAt() const { return errorAt_; }
    bool tooDeep() const { return tooDeep_; }

private:
    // The new value's place in the tree, or null when it lies inside a container
    // kept without contents.
    Value* add(Kind kind) {
        if (skipped_ > 0) return nullptr;
        Value* place = &root_;
        if (!stack_.empty()) {
            Value& parent = *stack_.back();
            if (parent.kind == Kind::Array) {
                parent.items.emplace_back();
                place = &parent.items.back();
            } else {
                place = &parent.members.back().value;
            }
        }
        place->kind = kind;
        return place;
    }

    bool open(Kind kind) {
        if (++depth_ > kMaxDepth) {
            tooDeep_ = true;
            return false;
        }
        Value* place = add(kind);
        if (place == nullptr || stack_.size() >= kKeptDepth) {
            ++skipped_;
        } else {
            stack_.push_back(place);
        }
        return true;
    }

    bool close() {
        --depth_;
        if (skipped_ > 0) {
            --skipped_;
        } else {
            stack_.pop_back();
        }
        return true;
    }

    Value& root_;
    std::vector<Value*> stack_;  // the open containers that keep their contents
    std::size_t skipped_ = 0;    // open containers inside or beyond the kept depth
    std::size_t depth_ = 0;
    std::size_t errorAt_ = 0;
    bool tooDeep_ = false;
};

}  // namespace

std::string parse(std::string_view text, Value& document) {
    // Go has no byte-order mark in JSON; nlohmann would skip one.
    if (text.starts_with("\xEF\xBB\xBF")) return "erro de sintaxe no byte 1";
    std::vector<std::size_t> grownAt;
    const std::string repaired = repairedStrings(text, grownAt);
    document = Value{};
    TreeBuilder builder(document);
    try {
        if (nlohmann::json::sax_parse(repaired.begin(), repaired.end(), &builder)) return "";
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        return std::string("erro ao ler: ") + e.what();
    }
    if (builder.tooDeep()) return "aninhamento com mais de " + std::to_string(kMaxDepth) + " níveis";
    // nlohmann counts the end of the text as one more byte read; Go does not.
    const std::size_t at = std::min(builder.errorAt(), repaired.size());
    const auto grown = static_cast<std::size_t>(std::upper_bound(grownAt.begin(), grownAt.end(), at) - grownAt.begin());
    return "erro de sintaxe no byte " + std::to_string(at - 2 * grown);
}

const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Boolean: return "booleano";
        case Kind::Integer:
        case Kind::Number: return "número";
        case Kind::String: return "texto";
        case Kind::Array: return "lista";
        case Kind::Object: return "objeto";
    }
    return "valor";
}

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool sameFieldName(std::string_view key, std::string_view name) {
    std::size_t at = 0;
    for (const char letter : name) {
        const char wanted = upper(letter);
        if (at < key.size() && static_cast<unsigned char>(key[at]) < 0x80) {
            if (upper(key[at]) != wanted) return false;
            ++at;
        } else if (wanted == 'S' && key.substr(at, 2) == "\xC5\xBF") {
            at += 2;
        } else if (wanted == 'K' && key.substr(at, 3) == "\xE2\x84\xAA") {
            at += 3;
        } else {
            return false;
        }
    }
    return at == key.size();
}

}  // namespace flow::json
