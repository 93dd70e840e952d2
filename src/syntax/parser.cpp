#include "syntax/parser.h"

#include <array>
#include <cstdint>
#include <string>

#include "support/error.h"
#include "support/quote.h"
#include "support/unicode.h"
#include "support/utf8.h"
#include "syntax/token.h"

namespace compiler {
namespace {

// What the parser needs to know of a token, worked out once when it becomes the
// current one: every later check is then a byte compare instead of a text compare.
enum class Tok : std::uint8_t {
    Other,  // anything the parser never asks for by name, "<EOF>" included
    Newline, Semicolon, LeftBrace, RightBrace, LeftParen, RightParen, LeftBracket, RightBracket,
    Comma, Colon, Dot, Arrow,
    // Assignment operators, a contiguous range.
    Assign, PlusAssign, MinusAssign, StarAssign, SlashAssign,
    // Binary operators; "!" and "-" are unary too.
    OrOr, AndAnd, Equal, NotEqual, Relational, Plus, Minus, Star, Slash, Percent, Bang,
    Number, String,
    // The 19 keywords; those the parser never asks for by name share a tag.
    Fn, If, In, Pub, Let, For, Map, Else, True, False, Const, While, Break, Class, Return, Struct,
    Continue, OtherKeyword,
    // Identifiers, a contiguous range: some are asked for by name.
    Identifier, Enum, Interface, F,
};

constexpr bool isIdentifier(Tok tag) { return tag >= Tok::Identifier; }
constexpr bool isAssignment(Tok tag) { return tag >= Tok::Assign && tag <= Tok::SlashAssign; }

// Precedence of a binary operator, 0 when the token is none. "<" and ">" with or
// without a second byte all rank alike.
constexpr int precedence(Tok tag) {
    switch (tag) {
        case Tok::OrOr: return 1;
        case Tok::AndAnd: return 2;
        case Tok::Equal: case Tok::NotEqual: return 3;
        case Tok::Relational: return 4;
        case Tok::Plus: case Tok::Minus: return 5;
        case Tok::Star: case Tok::Slash: case Tok::Percent: return 6;
        default: return 0;
    }
}

template <std::size_t N>
bool equals(std::string_view text, const char (&literal)[N]) {
    return std::char_traits<char>::compare(text.data(), literal, N - 1) == 0;
}

// A word that starts like an identifier: a keyword or an identifier. Keywords are
// told apart by length and first byte, so a word is compared with at most two.
Tok classifyWord(std::string_view w) {
    switch (w.size()) {
        case 1: return w[0] == 'f' ? Tok::F : Tok::Identifier;
        case 2:
            if (w[0] == 'f' && w[1] == 'n') return Tok::Fn;
            if (w[0] == 'i' && w[1] == 'f') return Tok::If;
            if (w[0] == 'i' && w[1] == 'n') return Tok::In;
            return Tok::Identifier;
        case 3:
            switch (w[0]) {
                case 'p': return equals(w, "pub") ? Tok::Pub : Tok::Identifier;
                case 'l': return equals(w, "let") ? Tok::Let : Tok::Identifier;
                case 'f': return equals(w, "for") ? Tok::For : Tok::Identifier;
                case 'm': return equals(w, "map") ? Tok::Map : Tok::Identifier;
                default: return Tok::Identifier;
            }
        case 4:
            switch (w[0]) {
                case 'e':
                    if (equals(w, "else")) return Tok::Else;
                    return equals(w, "enum") ? Tok::Enum : Tok::Identifier;
                case 't': return equals(w, "true") ? Tok::True : Tok::Identifier;
                default: return Tok::Identifier;
            }
        case 5:
            switch (w[0]) {
                case 'c':
                    if (equals(w, "const")) return Tok::Const;
                    return equals(w, "class") ? Tok::Class : Tok::Identifier;
                case 'f': return equals(w, "false") ? Tok::False : Tok::Identifier;
                case 'w': return equals(w, "while") ? Tok::While : Tok::Identifier;
                case 'b': return equals(w, "break") ? Tok::Break : Tok::Identifier;
                default: return Tok::Identifier;
            }
        case 6:
            switch (w[0]) {
                case 'r': return equals(w, "return") ? Tok::Return : Tok::Identifier;
                case 's': return equals(w, "struct") ? Tok::Struct : Tok::Identifier;
                case 'm': return equals(w, "module") ? Tok::OtherKeyword : Tok::Identifier;
                case 'i': return equals(w, "import") ? Tok::OtherKeyword : Tok::Identifier;
                default: return Tok::Identifier;
            }
        case 8: return equals(w, "continue") ? Tok::Continue : Tok::Identifier;
        case 9: return equals(w, "interface") ? Tok::Interface : Tok::Identifier;
        default: return Tok::Identifier;
    }
}

// What a byte tells of a token that starts with it: the tag when the token is that
// byte alone, and otherwise where to look further.
enum class Lead : std::uint8_t { Other, Word, Number, String, Operator, NonAscii };
struct ByteClass {
    Tok alone = Tok::Other;
    Lead lead = Lead::Other;
};

constexpr std::array<ByteClass, 256> makeByteClasses() {
    std::array<ByteClass, 256> table{};
    for (int c = 'a'; c <= 'z'; ++c) table[c] = {Tok::Identifier, Lead::Word};
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = {Tok::Identifier, Lead::Word};
    table['_'] = {Tok::Identifier, Lead::Word};
    table['f'] = {Tok::F, Lead::Word};
    for (int c = '0'; c <= '9'; ++c) table[c] = {Tok::Number, Lead::Number};
    table['"'] = {Tok::String, Lead::String};
    table['\n'].alone = Tok::Newline;
    table[';'].alone = Tok::Semicolon;
    table['{'].alone = Tok::LeftBrace;
    table['}'].alone = Tok::RightBrace;
    table['('].alone = Tok::LeftParen;
    table[')'].alone = Tok::RightParen;
    table['['].alone = Tok::LeftBracket;
    table[']'].alone = Tok::RightBracket;
    table[','].alone = Tok::Comma;
    table[':'].alone = Tok::Colon;
    table['.'].alone = Tok::Dot;
    table['='] = {Tok::Assign, Lead::Operator};
    table['<'] = {Tok::Relational, Lead::Operator};
    table['>'] = {Tok::Relational, Lead::Operator};
    table['+'] = {Tok::Plus, Lead::Operator};
    table['-'] = {Tok::Minus, Lead::Operator};
    table['*'] = {Tok::Star, Lead::Operator};
    table['/'] = {Tok::Slash, Lead::Operator};
    table['%'] = {Tok::Percent, Lead::Operator};
    table['!'] = {Tok::Bang, Lead::Operator};
    // A byte from 0x80 up is never a letter on its own.
    for (int c = 0x80; c < 0x100; ++c) table[c].lead = Lead::NonAscii;
    table['|'].lead = Lead::Operator;
    table['&'].lead = Lead::Operator;
    return table;
}

constexpr auto kByteClasses = makeByteClasses();

// A two-byte token that starts with an operator byte.
Tok operatorPair(char first, char second) {
    switch (first) {
        case '<': case '>': return Tok::Relational;
        case '-': return second == '>' ? Tok::Arrow : second == '=' ? Tok::MinusAssign : Tok::Other;
        case '+': return second == '=' ? Tok::PlusAssign : Tok::Other;
        case '*': return second == '=' ? Tok::StarAssign : Tok::Other;
        case '/': return second == '=' ? Tok::SlashAssign : Tok::Other;
        case '=': return second == '=' ? Tok::Equal : Tok::Other;
        case '!': return second == '=' ? Tok::NotEqual : Tok::Other;
        case '|': return second == '|' ? Tok::OrOr : Tok::Other;
        case '&': return second == '&' ? Tok::AndAnd : Tok::Other;
        default: return Tok::Other;
    }
}

// The lexer never makes an empty token.
[[gnu::always_inline]] inline Tok classify(std::string_view t) {
    const ByteClass byte = kByteClasses[static_cast<unsigned char>(t[0])];
    if (t.size() == 1) return byte.alone;
    switch (byte.lead) {
        case Lead::NonAscii:
            return support::isLetter(support::decodeRune(t).rune) ? Tok::Identifier : Tok::Other;
        case Lead::Word: return classifyWord(t);
        case Lead::Number: return Tok::Number;
        case Lead::String: return Tok::String;
        case Lead::Operator: return t.size() == 2 ? operatorPair(t[0], t[1]) : Tok::Other;
        default: return Tok::Other;
    }
}

// Every later pass walks trees recursively; the limit, with the command's large
// stack, keeps them all safe, far beyond what any real program nests.
int activeNestingLimit = kMaxNesting;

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
    explicit parser(std::string_view source) : source_(source), tokens_(source) {
        atHand();
        tag_ = classify(text());
    }

    // Each top-level statement is parsed into a scratch arena and then copied into the
    // tree's arena in walking order: a node's children, then the first child's subtree,
    // then the second's. Parsing alone lays a tree out children-last (an array is made
    // once its elements are complete), so the passes that walk a large program would
    // jump around memory; in walking order they read it front to back.
    Node program() {
        Node root(NodeKind::Program, Text(), 1);
        const std::size_t mark = pending_.size();
        TreeArena scratch;
        for (;;) {
            skip();
            if (atEnd()) break;
            Node parsed;
            {
                const TreeArenaScope parsing(scratch);
                parsed = stmt();
            }
            pending_.push_back(inWalkingOrder(parsed));
            scratch.reset();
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
    // node such as a map's pair per recursion), and depth_ stays within the limit;
    // the error points at the token that goes deeper.
    int depth_ = 0;

    [[noreturn, gnu::cold, gnu::noinline]] void tooDeep() {
        err("aninhamento profundo demais (limite de " + std::to_string(activeNestingLimit) + " níveis)");
    }
    void deepen() {
        if (++depth_ > activeNestingLimit) [[unlikely]] tooDeep();
    }
    // Types nest within a limit of their own: Go's compile time grows with the square
    // of a type's depth, much faster than with any other nesting.
    int typeDepth_ = 0;
    struct typeLevel {
        explicit typeLevel(parser& p) : owner(p) {
            if (++owner.typeDepth_ > kMaxTypeNesting) [[unlikely]] {
                owner.err("tipo aninhado profundo demais (limite de " + std::to_string(kMaxTypeNesting) + " níveis)");
            }
        }
        ~typeLevel() { --owner.typeDepth_; }
        typeLevel(const typeLevel&) = delete;
        typeLevel& operator=(const typeLevel&) = delete;
        parser& owner;
    };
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
        // Bounds read once: the compiler cannot tell that the arena writes leave
        // pending_ alone.
        Node* first = pending_.data() + mark;
        Node* const last = pending_.data() + pending_.size();
        NodeList children;
        children.fill(static_cast<std::size_t>(last - first), [first](std::size_t i) { return std::move(first[i]); });
        pending_.resize(mark);
        return children;
    }

    // Token texts are slices of the source copy in the tree arena, so nodes keep them
    // without copying.
    static Text kept(std::string_view tokenText) { return Text::borrow(tokenText); }
    // Whether `second` follows `first` in the source with nothing between them, so that
    // a value made of both can be a slice of the source too.
    static bool adjacent(std::string_view first, std::string_view second) {
        return first.data() + first.size() == second.data();
    }
    static std::string_view spanning(std::string_view first, std::string_view last) {
        return {first.data(), static_cast<std::size_t>(last.data() + last.size() - first.data())};
    }

    // A copy of a scratch tree in the current arena, arrays in walking order. Slices of
    // the source stay shared; texts the parser made itself live in the scratch arena
    // and are copied.
    Node inWalkingOrder(const Node& node) const {
        const std::string_view value = node.Value;
        const auto at = reinterpret_cast<std::uintptr_t>(value.data());
        const auto sourceAt = reinterpret_cast<std::uintptr_t>(source_.data());
        const bool ofSource = value.empty() || (at >= sourceAt && at + value.size() <= sourceAt + source_.size());
        Node copy(node.Kind, ofSource ? Text::borrow(value) : Text(value), node.Line);
        copy.Children.fill(node.Children.size(), [&](std::size_t i) { return inWalkingOrder(node.Children[i]); });
        return copy;
    }

    // current_ points into the tokens at hand, which always reach two past it or to
    // "<EOF>"; end_ is their end.
    int currentLine() const { return static_cast<int>(current_->line); }
    std::string_view text() const { return current_->text(); }
    std::string_view ahead(std::size_t n) const {
        return (static_cast<std::size_t>(end_ - current_) > n ? current_ + n : end_ - 1)->text();
    }
    bool atEnd() const { return current_ + 1 == end_; }
    void atHand() {
        current_ = tokens_.tokens();
        end_ = current_ + tokens_.size();
    }
    bool is(Tok tag) const { return tag_ == tag; }
    void advance() {
        if (current_ + 3 < end_) [[likely]] {
            ++current_;
        } else {
            advanceAtChunkEnd();
        }
        tag_ = classify(text());
    }
    // The lookahead would run past the tokens at hand: the next chunk is lexed.
    [[gnu::noinline]] void advanceAtChunkEnd() {
        if (atEnd()) return;
        ++current_;
        if (current_ + 2 >= end_) {
            tokens_.refill(static_cast<std::size_t>(current_ - tokens_.tokens()));
            atHand();
        }
    }

    [[noreturn]] void err(std::string_view message) {
        const std::size_t index = tokens_.base() + static_cast<std::size_t>(current_ - tokens_.tokens());
        std::string error = std::to_string(currentLine()) + ":" +
                            std::to_string(columnOfToken(source_, index)) + ": E002 " + std::string(message) +
                            " (encontrado " + support::quote(text()) + ")";
        // A lexical error anywhere in the file, even past the tokens lexed so far,
        // is reported instead of a syntax error.
        tokens_.checkRest();
        throw support::Error(std::move(error));
    }

    void skip() {
        while (tag_ == Tok::Newline || tag_ == Tok::Semicolon) advance();
    }

    // `expected` is the token's text, for the message.
    void need(Tok tag, std::string_view expected) {
        if (tag_ != tag) needFailed(expected);
        advance();
    }
    [[noreturn, gnu::cold, gnu::noinline]] void needFailed(std::string_view expected) {
        err("esperado " + std::string(expected));
    }

    Text ident() {
        if (!isIdentifier(tag_)) err("esperado identificador");
        const std::string_view t = text();
        advance();
        return kept(t);
    }

    void boundary() {
        if (tag_ != Tok::Newline && tag_ != Tok::Semicolon && tag_ != Tok::RightBrace && !atEnd()) {
            err("esperado fim de instrução");
        }
    }

    Node block() {
        const level nested(*this);
        Node node(NodeKind::Block, Text(), currentLine());
        need(Tok::LeftBrace, "{");
        const std::size_t mark = pending_.size();
        for (;;) {
            skip();
            if (is(Tok::RightBrace)) break;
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
        switch (tag_) {
            case Tok::Enum:
                if (ahead(2) == "{") return enumDecl(line);
                break;
            case Tok::Interface:
                if (ahead(2) == "{") return interfaceDecl(line);
                break;
            case Tok::If: return ifStmt(line);
            case Tok::For: {
                advance();
                Node node(NodeKind::For, ident(), line);
                node.Children.reserve(2);
                need(Tok::In, "in");
                node.Children.push_back(expr(0));
                node.Children.push_back(block());
                return node;
            }
            case Tok::While: {
                Node node(NodeKind::While, kept(text().substr(0, 0)), line);
                advance();
                node.Children.reserve(2);
                node.Children.push_back(expr(0));
                node.Children.push_back(block());
                return node;
            }
            case Tok::Let:
            case Tok::Const: {
                const NodeKind kind = tag_ == Tok::Let ? NodeKind::Let : NodeKind::Const;
                advance();
                Node node(kind, ident(), line);
                if (is(Tok::Colon)) {
                    advance();
                    node.Children.push_back(typ());
                }
                need(Tok::Assign, "=");
                node.Children.push_back(expr(0));
                return node;
            }
            case Tok::Fn:
            case Tok::Pub: return function(line);
            case Tok::Return: {
                // Statements without a value of their own keep an empty slice at their
                // keyword, which gives later passes its column.
                Node node(NodeKind::Return, kept(text().substr(0, 0)), line);
                advance();
                if (tag_ != Tok::Newline && tag_ != Tok::RightBrace && tag_ != Tok::Semicolon) {
                    node.Children.push_back(expr(0));
                }
                return node;
            }
            case Tok::Struct:
            case Tok::Class: return record(line, tag_ == Tok::Class);
            case Tok::Break:
            case Tok::Continue: {
                const NodeKind kind = tag_ == Tok::Break ? NodeKind::Break : NodeKind::Continue;
                advance();
                return Node(kind, Text(), line);
            }
            default: break;
        }
        Node target = expr(0);
        if (isAssignment(tag_)) {
            Node node(NodeKind::Assign, kept(text()), line);
            advance();
            node.Children.reserve(2);
            node.Children.push_back(std::move(target));
            node.Children.push_back(expr(0));
            return node;
        }
        Node node(NodeKind::Expr, Text(), line);
        node.Children.push_back(std::move(target));
        return node;
    }

    // `keyword Name { members }`; readMember reads one member at the current token
    // and adds it to pending_.
    template <typename ReadMember>
    Node bracedDeclaration(NodeKind kind, int line, ReadMember readMember) {
        advance();
        Node node(kind, ident(), line);
        need(Tok::LeftBrace, "{");
        const std::size_t mark = pending_.size();
        for (;;) {
            skip();
            if (is(Tok::RightBrace)) {
                need(Tok::RightBrace, "}");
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
            if (is(Tok::Comma)) {
                advance();
            } else {
                boundary();
            }
        });
    }

    Node interfaceDecl(int line) {
        return bracedDeclaration(NodeKind::Interface, line, [this, line]() {
            need(Tok::Fn, "fn");
            const Text name = ident();
            Node signature(NodeKind::Signature, name, currentLine());
            const std::size_t mark = pending_.size();
            parameters(line);
            if (is(Tok::Arrow)) {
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
        Node node(NodeKind::If, kept(text().substr(0, 0)), line);
        advance();
        const std::size_t mark = pending_.size();
        pending_.push_back(expr(0));
        pending_.push_back(block());
        if (is(Tok::Else)) {
            advance();
            pending_.push_back(is(Tok::If) ? stmt() : block());
        }
        node.Children = takeFrom(mark);
        return node;
    }

    Node function(int line) {
        bool isPublic = false;
        if (is(Tok::Pub)) {
            advance();
            need(Tok::Fn, "fn");
            isPublic = true;
        } else {
            advance();
        }
        const Text name = ident();
        Node node(NodeKind::Fn, isPublic ? Text("pub " + name) : name, line);
        const std::size_t mark = pending_.size();
        if (is(Tok::LeftBracket)) {
            advance();
            Node generic(NodeKind::Generic, ident(), line);
            if (is(Tok::Colon)) {
                advance();
                generic.Children.emplace_back(NodeKind::Constraint, ident(), line);
            }
            need(Tok::RightBracket, "]");
            pending_.push_back(std::move(generic));
        }
        parameters(line);
        if (is(Tok::Arrow)) {
            advance();
            pending_.push_back(resultOf(line));
        }
        pending_.push_back(block());
        node.Children = takeFrom(mark);
        return node;
    }

    Node resultOf(int line) {
        Node result(NodeKind::Result, Text(), line);
        result.Children.push_back(typ());
        return result;
    }

    // "(" name ":" type, ... ")"; newlines allowed around parameters, trailing comma accepted.
    // The parameters go to pending_.
    void parameters(int line) {
        need(Tok::LeftParen, "(");
        for (;;) {
            skip();
            if (is(Tok::RightParen)) break;
            Node param(NodeKind::Param, ident(), line);
            need(Tok::Colon, ":");
            param.Children.push_back(typ());
            pending_.push_back(std::move(param));
            skip();
            if (!is(Tok::Comma)) break;
            advance();
        }
        need(Tok::RightParen, ")");
    }

    Node record(int line, bool isClass) {
        advance();
        Node node(isClass ? NodeKind::Class : NodeKind::Struct, ident(), line);
        need(Tok::LeftBrace, "{");
        const std::size_t mark = pending_.size();
        for (;;) {
            skip();
            if (is(Tok::RightBrace)) break;
            if (isClass && is(Tok::Fn)) {
                Node method = stmt();
                method.Kind = NodeKind::Method;
                pending_.push_back(std::move(method));
            } else {
                const int fieldLine = currentLine();
                Node field(NodeKind::Field, ident(), fieldLine);
                need(Tok::Colon, ":");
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
        const typeLevel nestedType(*this);
        const int line = currentLine();
        if (is(Tok::LeftBracket)) {
            if (ahead(1) == "]") {
                const std::string_view open = text();
                advance();
                const std::string_view close = text();
                advance();
                Node node(NodeKind::Type, adjacent(open, close) ? kept(spanning(open, close)) : Text("[]"), line);
                node.Children.push_back(typ());
                return node;
            }
            const std::string_view open = text();
            advance();
            const std::string_view size = text();
            advance();
            if (!isArraySize(size)) err("tamanho de array inválido (1..65536)");
            const std::string_view close = text();
            need(Tok::RightBracket, "]");
            const bool written = adjacent(open, size) && adjacent(size, close);
            Node node(NodeKind::Type, written ? kept(spanning(open, close)) : Text("[" + std::string(size) + "]"),
                      line);
            node.Children.push_back(typ());
            return node;
        }
        if (is(Tok::Map)) {
            Node node(NodeKind::Type, kept(text()), line);
            advance();
            need(Tok::LeftBracket, "[");
            node.Children.push_back(typ());
            need(Tok::RightBracket, "]");
            node.Children.push_back(typ());
            return node;
        }
        Text name = ident();
        if (is(Tok::Dot)) {
            const std::string_view dot = text();
            advance();
            const Text member = ident();
            const bool written = adjacent(name, dot) && adjacent(dot, member);
            name = written ? kept(spanning(name, member)) : Text(name + "." + member);
        }
        Node node(NodeKind::Type, name, line);
        if (is(Tok::LeftBracket) && (node.Value == "Option" || node.Value == "Result")) {
            advance();
            node.Children.push_back(typ());
            need(Tok::RightBracket, "]");
        }
        return node;
    }

    Node expr(int minimum) {
        const level nested(*this);
        const int line = currentLine();
        Node left = primary(line);
        for (;;) {
            if (is(Tok::Dot)) {
                deepen();
                advance();
                Node member(NodeKind::Member, ident(), line);
                member.Children.push_back(std::move(left));
                left = std::move(member);
            } else if (is(Tok::LeftParen)) {
                deepen();
                advance();
                Node call(NodeKind::Call, Text(), line);
                const std::size_t mark = pending_.size();
                pending_.push_back(std::move(left));
                for (;;) {
                    skip();
                    if (is(Tok::RightParen)) break;
                    pending_.push_back(expr(0));
                    skip();
                    if (!is(Tok::Comma)) break;
                    advance();
                }
                need(Tok::RightParen, ")");
                call.Children = takeFrom(mark);
                left = std::move(call);
            } else if (is(Tok::LeftBracket)) {
                deepen();
                advance();
                Node index(NodeKind::Index, Text(), line);
                index.Children.reserve(2);
                index.Children.push_back(std::move(left));
                index.Children.push_back(expr(0));
                need(Tok::RightBracket, "]");
                left = std::move(index);
            } else if (const int prec = precedence(tag_); prec > 0 && prec >= minimum) {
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
        switch (tag_) {
            case Tok::F:
                if (const std::string_view next = ahead(1); !next.empty() && next[0] == '"') {
                    advance();
                    Node node(NodeKind::Interpolation, kept(text()), line);
                    advance();
                    return node;
                }
                break;
            case Tok::LeftParen: {
                advance();
                Node inner = expr(0);
                need(Tok::RightParen, ")");
                return inner;
            }
            case Tok::LeftBrace: return mapLiteral(line);
            case Tok::LeftBracket: return listLiteral(line);
            case Tok::Bang:
            case Tok::Minus: {
                const std::string_view t = text();
                advance();
                Node node(NodeKind::Unary, kept(t), line);
                node.Children.push_back(expr(7));
                return node;
            }
            case Tok::String:
            case Tok::Number:
            case Tok::True:
            case Tok::False: {
                const std::string_view t = text();
                advance();
                return Node(NodeKind::Literal, kept(t), line);
            }
            default: break;
        }
        return Node(NodeKind::Name, ident(), line);
    }

    // A literal's empty Value still points at its opening bracket in the source, so
    // that later passes can tell the column where it starts.
    Node mapLiteral(int line) {
        Node node(NodeKind::Map, kept(text().substr(0, 0)), line);
        advance();
        const std::size_t mark = pending_.size();
        for (;;) {
            skip();
            if (is(Tok::RightBrace)) break;
            Node pair(NodeKind::Pair, Text(), line);
            pair.Children.reserve(2);
            pair.Children.push_back(expr(0));
            need(Tok::Colon, ":");
            pair.Children.push_back(expr(0));
            pending_.push_back(std::move(pair));
            if (!is(Tok::Comma)) break;
            advance();
        }
        skip();
        need(Tok::RightBrace, "}");
        node.Children = takeFrom(mark);
        return node;
    }

    Node listLiteral(int line) {
        Node node(NodeKind::List, kept(text().substr(0, 0)), line);
        advance();
        const std::size_t mark = pending_.size();
        for (;;) {
            skip();
            if (is(Tok::RightBracket)) break;
            pending_.push_back(expr(0));
            skip();
            if (!is(Tok::Comma)) break;
            advance();
        }
        skip();
        need(Tok::RightBracket, "]");
        node.Children = takeFrom(mark);
        return node;
    }

    std::string_view source_;
    ParserTokenStream tokens_;
    const ParserToken* current_ = nullptr;
    const ParserToken* end_ = nullptr;
    Tok tag_ = Tok::Other;  // of the token at current_
};

}  // namespace

Node Parse(std::string_view text) {
    // Node texts are slices of this copy, which lives as long as the tree.
    return ParseKept(Text(text));
}

Node ParseKept(Text text) { return parser(text).program(); }

int nestingLimit() noexcept { return activeNestingLimit; }

void setNestingLimit(int levels) noexcept { activeNestingLimit = levels < kMaxNesting ? levels : kMaxNesting; }

}  // namespace compiler
