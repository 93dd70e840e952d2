/*
 * Wraps the compiler's lexer to give mutations a token view of a .vel text, with byte offsets,
 * kinds and matched brackets. SourceTokens::of lexes once and pairs brackets with a stack.
 * enclosingBlock, opensBlockBefore and atTopLevel use those match indices to hop back over closed
 * bracket groups to the innermost open one. opensBlock tells statement braces from literals and
 * type bodies by the token before and the head of the line. references, calls, binaryOperators and
 * statementStarts build on these to pick places a mutation may change. Tokens and text_ are views,
 * so the text given to of must outlive the result.
 */
#include "oracle/source_tokens.h"

#include <array>

#include "support/error.h"
#include "syntax/token.h"

namespace oracle {

bool isKeyword(std::string_view word) {
    // A plain linear scan; this list alone decides Keyword versus Word in kindOf, so a word
    // missing here is treated as a name by references.
    static constexpr std::array<std::string_view, 21> kKeywords = {
        "fn",    "if",    "in",    "pub",    "let",    "for",    "map",    "else",     "enum",      "true", "const",
        "class", "false", "while", "break", "return", "struct", "module", "import", "continue", "interface"};
    for (std::string_view keyword : kKeywords) {
        if (word == keyword) return true;
    }
    return false;
}

namespace {

Kind kindOf(std::string_view text, bool inSource) {
    // A token whose text lies outside the source buffer is End, whatever its text, and gets offset
    // text.size().
    if (!inSource) return Kind::End;
    if (text == "\n") return Kind::Newline;
    const unsigned char c = static_cast<unsigned char>(text.front());
    if (c >= '0' && c <= '9') return Kind::Number;
    if (c == '"') return Kind::String;
    // A first byte at or above 0x80 starts a word, so names beginning with a non-ASCII letter
    // count as words.
    if (c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80) {
        return isKeyword(text) ? Kind::Keyword : Kind::Word;
    }
    return Kind::Op;
}

bool isOpener(std::string_view t) { return t == "(" || t == "[" || t == "{"; }
bool isCloser(std::string_view t) { return t == ")" || t == "]" || t == "}"; }

bool isDeclarationKeyword(std::string_view t) {
    return t == "struct" || t == "class" || t == "enum" || t == "interface";
}

}  // namespace

std::optional<SourceTokens> SourceTokens::of(std::string_view text) {
    SourceTokens result;
    result.text_ = text;
    try {
        for (const compiler::Token& token : compiler::lex(text)) {
            // Pointer comparison decides whether the lexer's token text is a view into this
            // source.
            const bool inSource = token.Text.data() >= text.data() && token.Text.data() < text.data() + text.size();
            Tok tok;
            tok.text = token.Text;
            tok.offset = inSource ? static_cast<std::size_t>(token.Text.data() - text.data()) : text.size();
            tok.line = token.Line;
            tok.kind = kindOf(token.Text, inSource);
            result.tokens_.push_back(tok);
        }
    } catch (const support::Error&) {
        return std::nullopt;
    }
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < result.tokens_.size(); ++i) {
        const std::string_view t = result.tokens_[i].text;
        if (result.tokens_[i].kind != Kind::Op) continue;
        if (isOpener(t)) {
            open.push_back(i);
        } else if (isCloser(t) && !open.empty()) {
            result.tokens_[i].match = static_cast<int>(open.back());
            result.tokens_[open.back()].match = static_cast<int>(i);
            open.pop_back();
        }
    }
    return result;
}

std::optional<std::size_t> SourceTokens::prevOnLine(std::size_t i) const {
    // Lines here are bounded by Newline tokens, not by Tok::line.
    if (i == 0 || tokens_[i - 1].kind == Kind::Newline) return std::nullopt;
    return i - 1;
}

std::optional<std::size_t> SourceTokens::nextOnLine(std::size_t i) const {
    if (i + 1 >= tokens_.size()) return std::nullopt;
    const Kind k = tokens_[i + 1].kind;
    if (k == Kind::Newline || k == Kind::End) return std::nullopt;
    return i + 1;
}

std::size_t SourceTokens::lineStart(std::size_t offset) const {
    if (offset == 0) return 0;
    // Searching from offset-1 makes a newline belong to the line it ends: in "ab\ncd", offset 3
    // gives 3, but offset 2 (the newline itself) gives 0.
    const std::size_t nl = text_.rfind('\n', offset - 1);
    return nl == std::string_view::npos ? 0 : nl + 1;
}

std::size_t SourceTokens::lineEnd(std::size_t offset) const {
    const std::size_t nl = text_.find('\n', offset);
    return nl == std::string_view::npos ? text_.size() : nl;
}

std::string SourceTokens::indentOf(std::size_t offset) const {
    std::size_t start = lineStart(offset);
    std::size_t end = start;
    while (end < text_.size() && (text_[end] == ' ' || text_[end] == '\t')) ++end;
    return std::string(text_.substr(start, end - start));
}

std::size_t SourceTokens::firstOnLine(std::size_t i) const {
    while (i > 0 && tokens_[i - 1].kind != Kind::Newline) --i;
    return i;
}

bool SourceTokens::opensBlock(std::size_t i) const {
    // A "{" is a block when it follows a word, keyword, ")" or "]" on the same line, does not
    // follow return or in, and its line does not start with struct, class, enum or interface
    // (after an optional pub). E.g. "if x > 0 {" is a block; "let p = {" is not, because "=" is an
    // operator.
    if (tokens_[i].text != "{" || tokens_[i].kind != Kind::Op || i == 0) return false;
    const Tok& prev = tokens_[i - 1];
    if (prev.kind == Kind::Newline) return false;
    if (prev.kind == Kind::Op && prev.text != ")" && prev.text != "]") return false;
    if (prev.text == "return" || prev.text == "in") return false;
    std::size_t first = firstOnLine(i);
    if (tokens_[first].text == "pub") ++first;
    return !isDeclarationKeyword(tokens_[first].text);
}

std::optional<std::size_t> SourceTokens::enclosingBlock(std::size_t i) const {
    // Walk back over the brackets closed before `i` to the first one still open.
    std::size_t j = i;
    while (j > 0) {
        --j;
        const Tok& t = tokens_[j];
        if (t.kind != Kind::Op) continue;
        if (isCloser(t.text) && t.match >= 0) {
            j = static_cast<std::size_t>(t.match);
            continue;
        }
        // Open parentheses and non-block braces are passed over, so a token inside a call within a
        // function body still finds the body's brace.
        if (t.text == "{" && opensBlock(j)) return j;
    }
    return std::nullopt;
}

std::vector<std::size_t> SourceTokens::references() const {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
        const Tok& t = tokens_[i];
        if (t.kind != Kind::Word) continue;
        // Any word on an import or module line is skipped, whatever its position.
        const std::string_view first = tokens_[firstOnLine(i)].text;
        if (first == "import" || first == "module") continue;
        if (i > 0) {
            const std::string_view prev = tokens_[i - 1].text;
            // The name right after fn, let, const or a type keyword is the one being declared.
            if (prev == "fn" || prev == "let" || prev == "const" || isDeclarationKeyword(prev)) continue;
        }
        // An f touching the string after it is the prefix of f"...", not a name.
        if (t.text == "f" && i + 1 < tokens_.size() && tokens_[i + 1].kind == Kind::String &&
            tokens_[i + 1].offset == t.end()) {
            continue;
        }
        // Fields, enum members and parameters are declarations too.
        if (is(i + 1, ":") || is(i + 1, ",") || is(i + 1, "}")) {
            std::size_t first_index = firstOnLine(i);
            if (tokens_[first_index].text == "pub") ++first_index;
            const std::string_view head = tokens_[first_index].text;
            if (head == "fn" || isDeclarationKeyword(head)) continue;
            // Off fn and type-declaration lines, a name before ":" counts as declared only when
            // its innermost bracket is not a statement block; before "," or "}" it stays a
            // reference.
            if (is(i + 1, ":") && !opensBlockBefore(i)) continue;
        }
        out.push_back(i);
    }
    return out;
}

std::vector<Call> SourceTokens::calls() const {
    std::vector<Call> out;
    for (std::size_t i = 1; i < tokens_.size(); ++i) {
        const Tok& t = tokens_[i];
        if (t.text != "(" || t.kind != Kind::Op || t.match < 0) continue;
        const Tok& prev = tokens_[i - 1];
        // The "(" must touch the previous token, so "f(x)" is a call but "f (x)" is not.
        if (prev.offset + prev.text.size() != t.offset) continue;
        std::size_t name = i - 1;
        // After "]", the callee is the token before the matching "["; a "[" at index 0 leaves no
        // callee and is skipped.
        if (prev.text == "]" && prev.match >= 0) {
            name = static_cast<std::size_t>(prev.match);
            if (name == 0) continue;
            --name;
        } else if (prev.kind != Kind::Word && prev.text != ")") {
            continue;
        }
        // A fn just before the callee marks a declaration, not a call.
        if (name > 0 && tokens_[name - 1].text == "fn") continue;
        Call call;
        call.open = i;
        const std::size_t close = static_cast<std::size_t>(t.match);
        std::size_t start = i + 1;
        for (std::size_t j = i + 1; j <= close; ++j) {
            const Tok& u = tokens_[j];
            // Nested brackets are jumped to their closer, so commas inside them do not split the
            // argument.
            if (u.kind == Kind::Op && isOpener(u.text) && u.match > 0) {
                j = static_cast<std::size_t>(u.match);
                continue;
            }
            // An argument ends at a top-level comma or at the closing paren. Newlines at both ends
            // are trimmed and empty ranges dropped, so "f()" has no args. Example: "f(a, b+1)"
            // with "(" at i gives [i+1,i+1] and [i+3,i+5].
            if (j == close || (u.kind == Kind::Op && u.text == ",")) {
                std::size_t a = start;
                std::size_t b = j;
                while (a < b && tokens_[a].kind == Kind::Newline) ++a;
                while (b > a && tokens_[b - 1].kind == Kind::Newline) --b;
                if (a < b) call.args.push_back({a, b - 1});
                start = j + 1;
            }
        }
        out.push_back(std::move(call));
    }
    return out;
}

std::vector<std::size_t> SourceTokens::binaryOperators() const {
    static constexpr std::array<std::string_view, 13> kOps = {"+", "-",  "*",  "/", "%",  "==", "!=",
                                                              "<", ">", "<=", ">=", "&&", "||"};
    std::vector<std::size_t> out;
    for (std::size_t i = 1; i < tokens_.size(); ++i) {
        const Tok& t = tokens_[i];
        if (t.kind != Kind::Op) continue;
        bool binary = false;
        for (std::string_view op : kOps) binary = binary || t.text == op;
        if (!binary) continue;
        const Tok& prev = tokens_[i - 1];
        // An operator counts as binary only when the token before it can end an operand, so the
        // minus in "x = -1", "(-y)" or "return -1" is left out.
        const bool operand = prev.kind == Kind::Word || prev.kind == Kind::Number || prev.kind == Kind::String ||
                             prev.text == ")" || prev.text == "]" || prev.text == "true" || prev.text == "false";
        if (operand) out.push_back(i);
    }
    return out;
}

std::vector<std::size_t> SourceTokens::statementStarts() const {
    bool hasFunctions = false;
    // Any fn in the file restricts insertion points to statement blocks; with none, lines at top
    // level also qualify.
    for (const Tok& t : tokens_) hasFunctions = hasFunctions || t.text == "fn";
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k + 1 < tokens_.size(); ++k) {
        if (tokens_[k].kind != Kind::Newline) continue;
        const std::size_t next = k + 1;
        if (tokens_[next].kind == Kind::Newline || tokens_[next].kind == Kind::End) continue;
        if (opensBlockBefore(next)) {
            // The offset pushed is the byte after the newline token, i.e. the start of the next
            // line; a blank next line and the end marker are skipped.
            out.push_back(tokens_[k].end());
        } else if (!hasFunctions && atTopLevel(next)) {
            const std::string_view head = tokens_[next].text;
            // Import and module lines, and a "}" at top level, are not places for a statement.
            if (head != "import" && head != "module" && head != "}") out.push_back(tokens_[k].end());
        }
    }
    return out;
}

// Whether the innermost bracket open at token `i` is a statement block.
bool SourceTokens::opensBlockBefore(std::size_t i) const {
    // Same backward walk as enclosingBlock, but it stops at the first open bracket of any kind, so
    // a line inside a call's parentheses is not a block line.
    std::size_t j = i;
    while (j > 0) {
        --j;
        const Tok& t = tokens_[j];
        if (t.kind != Kind::Op) continue;
        if (isCloser(t.text) && t.match >= 0) {
            j = static_cast<std::size_t>(t.match);
            continue;
        }
        if (isOpener(t.text)) return t.text == "{" && opensBlock(j);
    }
    return false;
}

// Closed groups are skipped through match; any unclosed opener before i, of any kind, means not
// top level.
bool SourceTokens::atTopLevel(std::size_t i) const {
    std::size_t j = i;
    while (j > 0) {
        --j;
        const Tok& t = tokens_[j];
        if (t.kind != Kind::Op) continue;
        if (isCloser(t.text) && t.match >= 0) {
            j = static_cast<std::size_t>(t.match);
            continue;
        }
        if (isOpener(t.text)) return false;
    }
    return true;
}

}  // namespace oracle
