// parseStdPackage: a reader of Go's top-level declarations that keeps what the type
// pass needs of a library package (exported functions, methods and struct types
// with their Go types) and skips everything else by balancing brackets.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/unicode.h"
#include "support/utf8.h"
#include "types/go_tokens.h"
#include "types/std_api.h"

namespace compiler::types {
namespace {

// Nesting beyond this is no declaration of a library package; it fails instead of
// exhausting the stack.
constexpr int kMaxTypeDepth = 64;

// As Go's token.IsExported (unicode.IsUpper of the first character): an upper-case
// letter is its own upper case and has a case partner.
bool isExported(std::string_view name) {
    const support::DecodedRune first = support::decodeRune(name);
    if (first.width == 0) return false;
    if (first.rune < 0x80) return first.rune >= 'A' && first.rune <= 'Z';
    return support::isLetter(first.rune) && support::toUpper(first.rune) == first.rune &&
           support::simpleFold(first.rune) != first.rune;
}

std::string joined(const std::vector<std::string>& parts, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += separator;
        text += parts[i];
    }
    return text;
}

std::string signatureText(const std::vector<std::string>& params, const std::vector<std::string>& results) {
    std::string text = "(" + joined(params, ", ") + ")";
    if (results.size() == 1) return text + " " + results[0];
    if (results.size() > 1) return text + " (" + joined(results, ", ") + ")";
    return text;
}

// The name an embedded field takes: its type name without "*", package or type
// arguments.
std::string embeddedName(std::string_view type) {
    if (!type.empty() && type[0] == '*') type.remove_prefix(1);
    type = type.substr(0, type.find('['));
    const std::size_t dot = type.rfind('.');
    return std::string(dot == std::string_view::npos ? type : type.substr(dot + 1));
}

struct Member {
    std::string name;  // empty for an embedded field
    std::string type;
};

struct Parameter {
    std::string type;
    bool named = false;       // "name Type"
    bool identifier = false;  // a lone identifier: a type, or a name sharing the next entry's type
};

struct Signature {
    std::vector<std::string> params;
    std::vector<std::string> results;
};

class Reader {
public:
    explicit Reader(std::string_view source) : tokens_(goTokens(source)) {}

    StdPackage read() {
        while (peek().kind != GoTokenKind::End) {
            const std::size_t start = pos_;
            if (at("func")) {
                funcDecl();
            } else if (at("type")) {
                typeDecl();
            }
            // Whatever was read, the declaration ends at its top-level semicolon.
            pos_ = start;
            skipToSemicolon(false);
            if (peek().kind == GoTokenKind::Semicolon) ++pos_;
        }
        return std::move(package_);
    }

private:
    const GoToken& peek(std::size_t ahead = 0) const {
        return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)];
    }
    static bool is(const GoToken& token, std::string_view text) {
        return (token.kind == GoTokenKind::Operator || token.kind == GoTokenKind::Identifier) && token.text == text;
    }
    bool at(std::string_view text, std::size_t ahead = 0) const { return is(peek(ahead), text); }
    bool accept(std::string_view text) {
        if (!at(text)) return false;
        ++pos_;
        return true;
    }
    static bool isName(const GoToken& token) {
        return token.kind == GoTokenKind::Identifier && !isGoKeyword(token.text);
    }
    // Ends of a field, a parameter list entry or an interface element.
    bool atMemberEnd() const { return peek().kind == GoTokenKind::Semicolon || at("}"); }

    static bool startsType(const GoToken& token) {
        if (isName(token)) return true;
        for (std::string_view word : {"func", "map", "chan", "struct", "interface", "*", "[", "(", "<-"}) {
            if (is(token, word)) return true;
        }
        return false;
    }

    // Moves to the next semicolon outside brackets (or, with `stopAtParen`, to a ")"
    // closing the enclosing group) without consuming it.
    void skipToSemicolon(bool stopAtParen) {
        int depth = 0;
        for (; peek().kind != GoTokenKind::End; ++pos_) {
            const GoToken& token = peek();
            if (depth == 0 && (token.kind == GoTokenKind::Semicolon || (stopAtParen && is(token, ")")))) return;
            if (is(token, "(") || is(token, "[") || is(token, "{")) {
                ++depth;
            } else if ((is(token, ")") || is(token, "]") || is(token, "}")) && depth > 0) {
                --depth;
            }
        }
    }

    // Past the bracket group that starts at the current "[" (type parameters).
    bool skipBrackets() {
        int depth = 0;
        for (; peek().kind != GoTokenKind::End; ++pos_) {
            if (at("[")) ++depth;
            if (at("]") && --depth == 0) {
                ++pos_;
                return true;
            }
        }
        return false;
    }

    void funcDecl() {
        ++pos_;
        GoFunc fn;
        if (at("(")) {
            const auto receiver = parameters();
            if (!receiver || receiver->size() != 1) return;
            fn.receiver = (*receiver)[0];
        }
        if (!isName(peek())) return;
        fn.name = std::string(peek().text);
        ++pos_;
        if (at("[") && !skipBrackets()) return;
        auto sig = signature();
        // A body or the end of the declaration must follow, else this was misread.
        if (!sig || !(at("{") || peek().kind == GoTokenKind::Semicolon || peek().kind == GoTokenKind::End)) return;
        if (!isExported(fn.name)) return;
        fn.params = std::move(sig->params);
        fn.results = std::move(sig->results);
        package_.funcs.push_back(std::move(fn));
    }

    void typeDecl() {
        ++pos_;
        if (!accept("(")) {
            typeSpec();
            return;
        }
        while (peek().kind != GoTokenKind::End && !at(")")) {
            if (peek().kind == GoTokenKind::Semicolon) {
                ++pos_;
                continue;
            }
            const std::size_t start = pos_;
            typeSpec();
            pos_ = start;
            skipToSemicolon(true);
        }
    }

    // "[P any]" after a type name declares type parameters, "[N]" an array length.
    bool atTypeParameters() const {
        if (!at("[") || !isName(peek(1))) return false;
        const GoToken& second = peek(2);
        return second.kind == GoTokenKind::Identifier || is(second, ",") || is(second, "~") || is(second, "[");
    }

    void typeSpec() {
        if (!isName(peek())) return;
        const std::string name(peek().text);
        ++pos_;
        if (atTypeParameters() && !skipBrackets()) return;
        if (!accept("struct")) return;  // aliases and other kinds of types are no structs
        auto members = structBody();
        const bool ended = peek().kind == GoTokenKind::Semicolon || peek().kind == GoTokenKind::End || at(")");
        if (!members || !ended || !isExported(name)) return;
        GoStruct record{name, {}};
        for (Member& member : *members) {
            std::string fieldName = member.name.empty() ? embeddedName(member.type) : member.name;
            if (isExported(fieldName)) record.fields.push_back({std::move(fieldName), std::move(member.type)});
        }
        package_.types.push_back(std::move(record));
    }

    // Parameters at "(": one type per parameter, names dropped and groups expanded.
    std::optional<std::vector<std::string>> parameters() {
        if (!accept("(")) return std::nullopt;
        std::vector<Parameter> entries;
        bool anyNamed = false;
        while (!at(")")) {
            auto entry = parameter();
            if (!entry) return std::nullopt;
            anyNamed = anyNamed || entry->named;
            entries.push_back(std::move(*entry));
            if (!accept(",")) break;
        }
        if (!accept(")")) return std::nullopt;
        std::vector<std::string> types;
        std::size_t pendingNames = 0;
        for (Parameter& entry : entries) {
            if (!anyNamed) {
                types.push_back(std::move(entry.type));
            } else if (entry.named) {
                types.insert(types.end(), pendingNames + 1, entry.type);
                pendingNames = 0;
            } else if (entry.identifier) {
                ++pendingNames;
            } else {
                return std::nullopt;  // a type without a name among named parameters
            }
        }
        if (pendingNames > 0) return std::nullopt;
        return types;
    }

    // One entry of a parameter list: "Type", "name Type", "name ...Type" or "...Type".
    std::optional<Parameter> parameter() {
        if (isName(peek())) {
            const GoToken& next = peek(1);
            if (is(next, ",") || is(next, ")")) {
                Parameter lone{std::string(peek().text), false, true};
                ++pos_;
                return lone;
            }
            if (is(next, "[")) {
                // "name []T" or "name [N]T", else a generic type "T[A]".
                const std::size_t start = pos_;
                ++pos_;
                if (auto named = type(); named && (at(",") || at(")"))) {
                    return Parameter{std::move(*named), true, false};
                }
                pos_ = start;
            } else if (is(next, "...") || (!is(next, ".") && startsType(next))) {
                ++pos_;
                auto named = variadicOrType();
                if (!named) return std::nullopt;
                return Parameter{std::move(*named), true, false};
            }
        }
        auto unnamed = variadicOrType();
        if (!unnamed) return std::nullopt;
        return Parameter{std::move(*unnamed), false, false};
    }

    std::optional<std::string> variadicOrType() {
        const bool variadic = accept("...");
        auto element = type();
        if (!element) return std::nullopt;
        return variadic ? "..." + *element : std::move(*element);
    }

    std::optional<Signature> signature() {
        auto params = parameters();
        if (!params) return std::nullopt;
        Signature sig{std::move(*params), {}};
        if (at("(")) {
            auto results = parameters();
            if (!results) return std::nullopt;
            sig.results = std::move(*results);
        } else if (startsType(peek())) {
            auto result = type();
            if (!result) return std::nullopt;
            sig.results.push_back(std::move(*result));
        }
        return sig;
    }

    std::optional<std::string> type();
    std::optional<std::vector<Member>> structBody();
    std::optional<std::string> interfaceBody();

    std::vector<GoToken> tokens_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    StdPackage package_;
};

std::optional<std::string> Reader::type() {
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(++d) {}
        ~DepthGuard() { --depth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
    } guard(depth_);
    if (depth_ > kMaxTypeDepth) return std::nullopt;

    const GoToken token = peek();
    ++pos_;
    // The forms made of a prefix and one more type.
    auto prefixed = [this](std::string prefix) -> std::optional<std::string> {
        auto rest = type();
        if (!rest) return std::nullopt;
        return prefix + *rest;
    };
    if (is(token, "*") || is(token, "~")) return prefixed(std::string(token.text));
    if (is(token, "(")) {
        auto inner = type();
        if (!inner || !accept(")")) return std::nullopt;
        return inner;
    }
    if (is(token, "<-")) return accept("chan") ? prefixed("<-chan ") : std::nullopt;
    if (is(token, "chan")) return accept("<-") ? prefixed("chan<- ") : prefixed("chan ");
    if (is(token, "func")) {
        auto sig = signature();
        if (!sig) return std::nullopt;
        return "func" + signatureText(sig->params, sig->results);
    }
    if (is(token, "map")) {
        if (!accept("[")) return std::nullopt;
        auto key = type();
        if (!key || !accept("]")) return std::nullopt;
        return prefixed("map[" + *key + "]");
    }
    if (is(token, "struct")) {
        auto members = structBody();
        if (!members) return std::nullopt;
        std::vector<std::string> parts;
        for (const Member& member : *members) {
            parts.push_back(member.name.empty() ? member.type : member.name + " " + member.type);
        }
        return "struct{" + joined(parts, "; ") + "}";
    }
    if (is(token, "interface")) return interfaceBody();
    if (is(token, "[")) {
        if (accept("]")) return prefixed("[]");
        // An array length is an expression: its tokens, without spaces.
        std::string length;
        int depth = 0;
        for (; !(depth == 0 && at("]")); ++pos_) {
            const GoToken& part = peek();
            if (part.kind == GoTokenKind::End || part.kind == GoTokenKind::Semicolon) return std::nullopt;
            if (is(part, "(") || is(part, "[") || is(part, "{")) ++depth;
            if ((is(part, ")") || is(part, "]") || is(part, "}")) && depth > 0) --depth;
            length += part.text;
        }
        ++pos_;
        return prefixed("[" + length + "]");
    }
    if (!isName(token)) return std::nullopt;

    std::string name(token.text);
    if (at(".") && isName(peek(1))) {
        name += "." + std::string(peek(1).text);
        pos_ += 2;
    }
    if (at("[")) {
        // Type arguments, unless what follows the name is no list of types.
        const std::size_t start = pos_;
        ++pos_;
        std::vector<std::string> arguments;
        while (auto argument = type()) {
            arguments.push_back(std::move(*argument));
            if (!accept(",") || at("]")) break;
        }
        if (!arguments.empty() && accept("]")) return name + "[" + joined(arguments, ", ") + "]";
        pos_ = start;
    }
    return name;
}

// The fields between "{" and "}" of a struct type, tags left out.
std::optional<std::vector<Member>> Reader::structBody() {
    if (!accept("{")) return std::nullopt;
    std::vector<Member> members;
    for (;;) {
        while (peek().kind == GoTokenKind::Semicolon) ++pos_;
        if (accept("}")) return members;
        const GoToken& next = peek(1);
        std::vector<std::string> names;
        if (isName(peek()) && is(next, ",")) {
            names.emplace_back(peek().text);
            ++pos_;
            while (accept(",")) {
                if (!isName(peek())) return std::nullopt;
                names.emplace_back(peek().text);
                ++pos_;
            }
        } else if (isName(peek()) && is(next, "[")) {
            // "Name []T" or "Name [N]T", else an embedded generic type "T[A]".
            const std::size_t start = pos_;
            ++pos_;
            const bool named = type() && (atMemberEnd() || peek().kind == GoTokenKind::Literal);
            pos_ = start;
            if (named) {
                names.emplace_back(peek().text);
                ++pos_;
            }
        } else if (isName(peek()) && !is(next, ".") && next.kind != GoTokenKind::Semicolon && !is(next, "}") &&
                   next.kind != GoTokenKind::Literal) {
            names.emplace_back(peek().text);
            ++pos_;
        }
        auto fieldType = type();
        if (!fieldType) return std::nullopt;
        if (peek().kind == GoTokenKind::Literal) ++pos_;  // the tag
        if (!atMemberEnd()) return std::nullopt;
        if (names.empty()) members.push_back({"", std::move(*fieldType)});
        for (std::string& name : names) members.push_back({std::move(name), *fieldType});
    }
}

// The text of an interface type from its "{": methods "Name(params) results",
// embedded types and unions "A | B".
std::optional<std::string> Reader::interfaceBody() {
    if (!accept("{")) return std::nullopt;
    std::vector<std::string> elements;
    for (;;) {
        while (peek().kind == GoTokenKind::Semicolon) ++pos_;
        if (accept("}")) return "interface{" + joined(elements, "; ") + "}";
        std::string element;
        if (isName(peek()) && at("(", 1)) {
            element = std::string(peek().text);
            ++pos_;
            auto sig = signature();
            if (!sig) return std::nullopt;
            element += signatureText(sig->params, sig->results);
        } else {
            auto term = type();
            if (!term) return std::nullopt;
            element = std::move(*term);
            while (accept("|")) {
                auto more = type();
                if (!more) return std::nullopt;
                element += " | " + *more;
            }
        }
        if (!atMemberEnd()) return std::nullopt;
        elements.push_back(std::move(element));
    }
}

}  // namespace

StdPackage parseStdPackage(std::string_view goSource) { return Reader(goSource).read(); }

}  // namespace compiler::types
