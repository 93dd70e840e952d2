#include "syntax/parser.h"

#include <algorithm>
#include <initializer_list>

#include "support/error.h"
#include "support/quote.h"
#include "support/unicode.h"
#include "support/utf8.h"
#include "syntax/token.h"

namespace compiler {
namespace {

// The 19 keywords, grouped by length so that an identifier is compared with at most
// four of them: every identifier goes through this check.
bool isKeyword(std::string_view word) {
    auto any = [word](std::initializer_list<std::string_view> keywords) {
        for (std::string_view keyword : keywords) {
            if (word == keyword) return true;
        }
        return false;
    };
    switch (word.size()) {
        case 2: return any({"fn", "if", "in"});
        case 3: return any({"pub", "let", "for", "map"});
        case 4: return any({"else", "true"});
        case 5: return any({"const", "false", "while", "break", "class"});
        case 6: return any({"return", "module", "import", "struct"});
        case 8: return word == "continue";
        default: return false;
    }
}

bool startsIdentifier(std::string_view text) {
    if (text.empty()) return false;
    const auto c = static_cast<unsigned char>(text[0]);
    if (c < 0x80) return c == '_' || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    return support::isLetter(support::decodeRune(text).rune);
}

// Precedence of a binary operator, 0 when the text is none.
int precedence(std::string_view op) {
    if (op.empty() || op.size() > 2) return 0;
    switch (op[0]) {
        case '|': return op == "||" ? 1 : 0;
        case '&': return op == "&&" ? 2 : 0;
        case '=': return op == "==" ? 3 : 0;
        case '!': return op == "!=" ? 3 : 0;
        case '<': case '>': return 4;  // <, >, <=, >=
        case '+': case '-': return op.size() == 1 ? 5 : 0;
        case '*': case '/': case '%': return op.size() == 1 ? 6 : 0;
        default: return 0;
    }
}

// How deeply the parser may nest. Every later pass walks trees recursively; this
// bound, with the command's large stack, keeps them all safe, far beyond what any
// real program nests.
constexpr int kMaxNesting = 500000;

bool isArraySize(std::string_view n) {
    if (n.empty() || n.size() > 5 || n[0] < '1' || n[0] > '9') return false;
    int value = 0;
    for (char c : n) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= 65536;
}

class parser {
public:
    explicit parser(std::string_view source) : source_(source), tokens_(source) {}

    Node program() {
        Node root(NodeKind::Program, "", 1);
        const std::size_t mark = pending_.size();
        for (;;) {
            skip();
            if (atEnd()) break;
            pending_.push_back(stmt());
            boundary();
        }
        root.Children = takeFrom(mark);
        return root;
    }

private:
    // Nesting bookkeeping. depth_ counts the parsing functions active on the stack
    // (blocks, ifs, types and expressions: the only ways the parser nests) plus every
    // operator, call, index and member access that wrapped an operand so far in the
    // current statement, since a chain such as 1 + 1 + ... builds a tree as deep as it
    // is long without nesting any call. A statement gives its chains back when it
    // ends. A tree is therefore at most about three times as deep as depth_ ever gets
    // (a path down a tree is made of recursions, of wraps, and of at most one plain
    // node such as a map's pair per recursion), and depth_ stays within kMaxNesting;
    // the error points at the token that goes deeper.
    int depth_ = 0;

    [[noreturn, gnu::cold, gnu::noinline]] void tooDeep() {
        err("aninhamento profundo demais (limite de " + std::to_string(kMaxNesting) + " níveis)");
    }
    void deepen() {
        if (++depth_ > kMaxNesting) [[unlikely]] tooDeep();
    }
    // One level of recursion for the lifetime of the object.
    struct level {
        explicit level(parser& p) : owner(p) { owner.deepen(); }
        ~level() { --owner.depth_; }
        level(const level&) = delete;
        level& operator=(const level&) = delete;
        parser& owner;
    };
    // A statement: the chains of its expressions are given back when it ends.
    struct statement {
        explicit statement(parser& p) : owner(p), depth(p.depth_) {}
        ~statement() { owner.depth_ = depth; }
        statement(const statement&) = delete;
        statement& operator=(const statement&) = delete;
        parser& owner;
        int depth;
    };

    // Children of the lists still open (blocks, calls, list literals), innermost
    // last: each list is moved out at its exact size when it closes, instead of
    // growing a vector of its own one child at a time.
    std::vector<Node> pending_;

    NodeList takeFrom(std::size_t mark) {
        NodeList children;
        children.reserve(pending_.size() - mark);
        for (std::size_t i = mark; i < pending_.size(); ++i) children.push_back(std::move(pending_[i]));
        pending_.resize(mark);
        return children;
    }

    // Token texts are slices of the source copy in the tree arena, so nodes keep them
    // without copying.
    static Text kept(std::string_view tokenText) { return Text::borrow(tokenText); }

    // pos_ indexes the tokens at hand, which always reach two past it or to "<EOF>".
    int currentLine() const { return static_cast<int>(tokens_.tokens()[pos_].line); }
    std::string_view text() const { return tokens_.tokens()[pos_].text(); }
    std::string_view ahead(std::size_t n) const {
        return tokens_.tokens()[std::min(pos_ + n, tokens_.size() - 1)].text();
    }
    bool atEnd() const { return pos_ + 1 == tokens_.size(); }
    bool is(std::string_view t) const { return text() == t; }
    // Literal texts compare with a fixed length, which the compiler inlines.
    template <std::size_t N>
    bool is(const char (&t)[N]) const {
        const std::string_view current = text();
        return current.size() == N - 1 && std::char_traits<char>::compare(current.data(), t, N - 1) == 0;
    }
    bool isNewline() const { return text() == "\n"; }
    void advance() {
        if (pos_ + 3 < tokens_.size()) [[likely]] {
            ++pos_;
        } else {
            advanceAtChunkEnd();
        }
    }
    // The lookahead would run past the tokens at hand: the next chunk is lexed.
    [[gnu::noinline]] void advanceAtChunkEnd() {
        if (atEnd()) return;
        ++pos_;
        if (pos_ + 2 >= tokens_.size()) {
            tokens_.refill(pos_);
            pos_ = 0;
        }
    }

    [[noreturn]] void err(std::string_view message) {
        std::string error = std::to_string(currentLine()) + ":" +
                            std::to_string(columnOfToken(source_, tokens_.base() + pos_)) + ": E002 " +
                            std::string(message) + " (encontrado " + support::quote(text()) + ")";
        // A lexical error anywhere in the file, even past the tokens lexed so far,
        // is reported instead of a syntax error.
        tokens_.checkRest();
        throw support::Error(std::move(error));
    }

    void skip() {
        while (isNewline() || is(";")) advance();
    }

    void need(std::string_view t) {
        if (!is(t)) err("esperado " + std::string(t));
        advance();
    }

    Text ident() {
        const std::string_view t = text();
        if (!startsIdentifier(t) || isKeyword(t)) err("esperado identificador");
        advance();
        return kept(t);
    }

    void boundary() {
        if (!isNewline() && !is(";") && !is("}") && !atEnd()) err("esperado fim de instrução");
    }

    Node block() {
        const level nested(*this);
        Node node(NodeKind::Block, "", currentLine());
        need("{");
        const std::size_t mark = pending_.size();
        for (;;) {
            skip();
            if (is("}")) break;
            if (atEnd()) err("bloco sem fechamento");
            pending_.push_back(stmt());
            boundary();
        }
        advance();
        node.Children = takeFrom(mark);
        return node;
    }

    Node stmt() {
        const statement scope(*this);
        const int line = currentLine();
        const std::string_view t = text();
        if (t == "enum" && ahead(2) == "{") return enumDecl(line);
        if (t == "interface" && ahead(2) == "{") return interfaceDecl(line);
        if (t == "if") return ifStmt(line);
        if (t == "for") {
            advance();
            Node node(NodeKind::For, ident(), line);
            node.Children.reserve(2);
            need("in");
            node.Children.push_back(expr(0));
            node.Children.push_back(block());
            return node;
        }
        if (t == "while") {
            advance();
            Node node(NodeKind::While, "", line);
            node.Children.reserve(2);
            node.Children.push_back(expr(0));
            node.Children.push_back(block());
            return node;
        }
        if (t == "let" || t == "const") {
            advance();
            Node node(t == "let" ? NodeKind::Let : NodeKind::Const, ident(), line);
            if (is(":")) {
                advance();
                node.Children.push_back(typ());
            }
            need("=");
            node.Children.push_back(expr(0));
            return node;
        }
        if (t == "fn" || t == "pub") return function(line);
        if (t == "return") {
            advance();
            Node node(NodeKind::Return, "", line);
            if (!isNewline() && !is("}") && !is(";")) node.Children.push_back(expr(0));
            return node;
        }
        if (t == "struct" || t == "class") return record(line, t == "class");
        if (t == "break" || t == "continue") {
            advance();
            return Node(t == "break" ? NodeKind::Break : NodeKind::Continue, "", line);
        }
        Node target = expr(0);
        for (std::string_view op : {"=", "+=", "-=", "*=", "/="}) {
            if (!is(op)) continue;
            Node node(NodeKind::Assign, kept(text()), line);
            advance();
            node.Children.reserve(2);
            node.Children.push_back(std::move(target));
            node.Children.push_back(expr(0));
            return node;
        }
        Node node(NodeKind::Expr, "", line);
        node.Children.push_back(std::move(target));
        return node;
    }

    // `keyword Name { members }`; readMember reads one member at the current token
    // and adds it to pending_.
    template <typename ReadMember>
    Node bracedDeclaration(NodeKind kind, int line, ReadMember readMember) {
        advance();
        Node node(kind, ident(), line);
        need("{");
        const std::size_t mark = pending_.size();
        for (;;) {
            skip();
            if (is("}")) {
                need("}");
                node.Children = takeFrom(mark);
                return node;
            }
            readMember();
        }
    }

    // Members are separated by commas, newlines or ";".
    Node enumDecl(int line) {
        return bracedDeclaration(NodeKind::Enum, line, [this]() {
            const Text name = ident();
            pending_.emplace_back(NodeKind::Variant, name, currentLine());
            if (is(",")) {
                advance();
            } else {
                boundary();
            }
        });
    }

    Node interfaceDecl(int line) {
        return bracedDeclaration(NodeKind::Interface, line, [this, line]() {
            need("fn");
            const Text name = ident();
            Node signature(NodeKind::Signature, name, currentLine());
            const std::size_t mark = pending_.size();
            parameters(line);
            if (is("->")) {
                advance();
                pending_.push_back(resultOf(line));
            }
            signature.Children = takeFrom(mark);
            pending_.push_back(std::move(signature));
            boundary();
        });
    }

    Node ifStmt(int line) {
        const level nested(*this);  // an else-if chain nests through here alone
        advance();
        Node node(NodeKind::If, "", line);
        const std::size_t mark = pending_.size();
        pending_.push_back(expr(0));
        pending_.push_back(block());
        if (is("else")) {
            advance();
            pending_.push_back(is("if") ? stmt() : block());
        }
        node.Children = takeFrom(mark);
        return node;
    }

    Node function(int line) {
        bool isPublic = false;
        if (is("pub")) {
            advance();
            need("fn");
            isPublic = true;
        } else {
            advance();
        }
        const Text name = ident();
        Node node(NodeKind::Fn, isPublic ? Text("pub " + name) : name, line);
        const std::size_t mark = pending_.size();
        if (is("[")) {
            advance();
            Node generic(NodeKind::Generic, ident(), line);
            if (is(":")) {
                advance();
                generic.Children.emplace_back(NodeKind::Constraint, ident(), line);
            }
            need("]");
            pending_.push_back(std::move(generic));
        }
        parameters(line);
        if (is("->")) {
            advance();
            pending_.push_back(resultOf(line));
        }
        pending_.push_back(block());
        node.Children = takeFrom(mark);
        return node;
    }

    Node resultOf(int line) {
        Node result(NodeKind::Result, "", line);
        result.Children.push_back(typ());
        return result;
    }

    // "(" name ":" type, ... ")"; newlines allowed around parameters, trailing comma accepted.
    // The parameters go to pending_.
    void parameters(int line) {
        need("(");
        for (;;) {
            skip();
            if (is(")")) break;
            Node param(NodeKind::Param, ident(), line);
            need(":");
            param.Children.push_back(typ());
            pending_.push_back(std::move(param));
            skip();
            if (!is(",")) break;
            advance();
        }
        need(")");
    }

    Node record(int line, bool isClass) {
        advance();
        Node node(isClass ? NodeKind::Class : NodeKind::Struct, ident(), line);
        need("{");
        const std::size_t mark = pending_.size();
        for (;;) {
            skip();
            if (is("}")) break;
            if (isClass && is("fn")) {
                Node method = stmt();
                method.Kind = NodeKind::Method;
                pending_.push_back(std::move(method));
            } else {
                const int fieldLine = currentLine();
                Node field(NodeKind::Field, ident(), fieldLine);
                need(":");
                field.Children.push_back(typ());
                pending_.push_back(std::move(field));
            }
            boundary();
        }
        advance();
        node.Children = takeFrom(mark);
        return node;
    }

    Node typ() {
        const level nested(*this);
        const int line = currentLine();
        if (is("[")) {
            if (ahead(1) == "]") {
                advance();
                advance();
                Node node(NodeKind::Type, "[]", line);
                node.Children.push_back(typ());
                return node;
            }
            advance();
            const std::string_view size = text();
            advance();
            if (!isArraySize(size)) err("tamanho de array inválido (1..65536)");
            need("]");
            Node node(NodeKind::Type, "[" + std::string(size) + "]", line);
            node.Children.push_back(typ());
            return node;
        }
        if (is("map")) {
            advance();
            Node node(NodeKind::Type, "map", line);
            need("[");
            node.Children.push_back(typ());
            need("]");
            node.Children.push_back(typ());
            return node;
        }
        Text name = ident();
        if (is(".")) {
            advance();
            name = name + "." + ident();
        }
        Node node(NodeKind::Type, name, line);
        if ((node.Value == "Option" || node.Value == "Result") && is("[")) {
            advance();
            node.Children.push_back(typ());
            need("]");
        }
        return node;
    }

    Node expr(int minimum) {
        const level nested(*this);
        const int line = currentLine();
        Node left = primary(line);
        for (;;) {
            if (is(".")) {
                deepen();
                advance();
                Node member(NodeKind::Member, ident(), line);
                member.Children.push_back(std::move(left));
                left = std::move(member);
            } else if (is("(")) {
                deepen();
                advance();
                Node call(NodeKind::Call, "", line);
                const std::size_t mark = pending_.size();
                pending_.push_back(std::move(left));
                for (;;) {
                    skip();
                    if (is(")")) break;
                    pending_.push_back(expr(0));
                    skip();
                    if (!is(",")) break;
                    advance();
                }
                need(")");
                call.Children = takeFrom(mark);
                left = std::move(call);
            } else if (is("[")) {
                deepen();
                advance();
                Node index(NodeKind::Index, "", line);
                index.Children.reserve(2);
                index.Children.push_back(std::move(left));
                index.Children.push_back(expr(0));
                need("]");
                left = std::move(index);
            } else if (const int prec = precedence(text()); prec > 0 && prec >= minimum) {
                deepen();
                Node binary(NodeKind::Binary, kept(text()), line);
                binary.Children.reserve(2);
                advance();
                binary.Children.push_back(std::move(left));
                binary.Children.push_back(expr(prec + 1));
                left = std::move(binary);
            } else {
                return left;
            }
        }
    }

    Node primary(int line) {
        const std::string_view t = text();
        if (t == "f" && !ahead(1).empty() && ahead(1)[0] == '"') {
            advance();
            Node node(NodeKind::Interpolation, kept(text()), line);
            advance();
            return node;
        }
        if (t == "(") {
            advance();
            Node inner = expr(0);
            need(")");
            return inner;
        }
        if (t == "{") return mapLiteral(line);
        if (t == "[") return listLiteral(line);
        if (t == "!" || t == "-") {
            advance();
            Node node(NodeKind::Unary, kept(t), line);
            node.Children.push_back(expr(7));
            return node;
        }
        if (t[0] == '"' || (t[0] >= '0' && t[0] <= '9') || t == "true" || t == "false") {
            advance();
            return Node(NodeKind::Literal, kept(t), line);
        }
        return Node(NodeKind::Name, ident(), line);
    }

    Node mapLiteral(int line) {
        advance();
        Node node(NodeKind::Map, "", line);
        const std::size_t mark = pending_.size();
        for (;;) {
            skip();
            if (is("}")) break;
            Node pair(NodeKind::Pair, "", line);
            pair.Children.reserve(2);
            pair.Children.push_back(expr(0));
            need(":");
            pair.Children.push_back(expr(0));
            pending_.push_back(std::move(pair));
            if (!is(",")) break;
            advance();
        }
        skip();
        need("}");
        node.Children = takeFrom(mark);
        return node;
    }

    Node listLiteral(int line) {
        advance();
        Node node(NodeKind::List, "", line);
        const std::size_t mark = pending_.size();
        for (;;) {
            skip();
            if (is("]")) break;
            pending_.push_back(expr(0));
            skip();
            if (!is(",")) break;
            advance();
        }
        skip();
        need("]");
        node.Children = takeFrom(mark);
        return node;
    }

    std::string_view source_;
    ParserTokenStream tokens_;
    std::size_t pos_ = 0;
};

}  // namespace

Node Parse(std::string_view text) {
    // Node texts are slices of this copy, which lives as long as the tree.
    return ParseKept(Text(text));
}

Node ParseKept(Text text) { return parser(text).program(); }

}  // namespace compiler
