// Mutations of whole statements and declarations: returns, locals, lines, function
// headers.
#include <algorithm>

#include "oracle/mutation.h"

namespace oracle {
namespace {

using Tokens = SourceTokens;

int lineAt(const Tokens& t, std::size_t offset) {
    return static_cast<int>(std::count(t.text().begin(), t.text().begin() + static_cast<long>(offset), '\n')) + 1;
}

std::string_view lineText(const Tokens& t, std::size_t offset) {
    const std::size_t start = t.lineStart(offset);
    return t.text().substr(start, t.lineEnd(offset) - start);
}

// The text without the line holding `offset` (its line feed included).
std::string withoutLine(const Tokens& t, std::size_t offset) {
    const std::size_t start = t.lineStart(offset);
    std::size_t end = t.lineEnd(offset);
    // Includes the line feed when there is one, so no blank line is left. A final line without one
    // loses only its text.
    if (end < t.text().size()) ++end;
    return replaced(t.text(), start, end, "");
}

// A statement line inserted so that it starts at `lineStartOffset`.
Mutation insertLine(const Tokens& t, std::string_view name, std::size_t lineStartOffset, const std::string& code) {
    // Uses the target line's own indentation. If that line starts with "}", for example "    }",
    // the indent becomes eight spaces so the new statement closes out the inner block.
    std::string indent = t.indentOf(lineStartOffset);
    const std::string_view current = lineText(t, lineStartOffset);
    if (current.substr(indent.size(), 1) == "}") indent += "    ";
    return {replaced(t.text(), lineStartOffset, lineStartOffset, indent + code + "\n"),
            describe(name, lineAt(t, lineStartOffset), "", code)};
}

// Lines that hold one simple statement: a block statement start with no brace on it.
std::vector<std::size_t> simpleStatementLines(const Tokens& t) {
    std::vector<std::size_t> out;
    // Statement starts whose line holds no brace, so removing or copying the whole line keeps
    // braces balanced.
    for (std::size_t start : t.statementStarts()) {
        const std::string_view line = lineText(t, start);
        if (line.find('{') == std::string_view::npos && line.find('}') == std::string_view::npos) {
            out.push_back(start);
        }
    }
    return out;
}

std::vector<std::size_t> letNames(const Tokens& t) {
    return tokensWhere(t, [&](std::size_t i) {
        return i > 0 && t.at(i - 1).text == "let" && t.at(i).kind == Kind::Word;
    });
}

// Removes a whole line that starts with "return", including whatever value follows it.
std::optional<Mutation> dropReturn(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> sites = tokensWhere(t, [&](std::size_t i) {
        return t.at(i).text == "return" && t.firstOnLine(i) == i;
    });
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    return Mutation{withoutLine(t, t.at(i).offset),
                    describe("return removido", t.at(i).line, lineText(t, t.at(i).offset), "")};
}

std::optional<Mutation> dropReturnValue(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> sites =
        tokensWhere(t, [&](std::size_t i) { return t.at(i).text == "return" && t.nextOnLine(i).has_value(); });
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    const std::size_t end = t.lineEnd(t.at(i).offset);
    const std::string_view value = t.text().substr(t.at(i).end(), end - t.at(i).end());
    return Mutation{replaced(t.text(), t.at(i).end(), end, ""),
                    describe("valor do return removido", t.at(i).line, value, "")};
}

std::optional<Mutation> addReturn(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> starts = t.statementStarts();
    if (starts.empty()) return std::nullopt;
    static const std::vector<std::string> returns = {"return 1", "return \"x\"", "return", "return true",
                                                     "return 2.5"};
    // A random kind of return goes at a random statement start, which may leave code after it or
    // mismatch the function's return type.
    return insertLine(t, "return a mais", rng.pick(starts), rng.pick(returns));
}

std::optional<Mutation> useBeforeDeclaration(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> sites = letNames(t);
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    const std::string name(t.at(i).text);
    // Inserted at the start of the declaration's own line, so the read or self-assignment comes
    // directly before the `let` it refers to.
    const std::string code = rng.below(2) == 0 ? "print(" + name + ")" : name + " = " + name;
    return insertLine(t, "uso antes da declaração", t.lineStart(t.at(i).offset), code);
}

std::optional<Mutation> useOutsideBlock(const Tokens& t, Rng& rng) {
    std::vector<std::pair<std::size_t, std::size_t>> sites;  // (name, closing brace)
    for (std::size_t i : letNames(t)) {
        const std::optional<std::size_t> block = t.enclosingBlock(i);
        // A negative `match` means the opening brace has no closing brace, so there is no place
        // after the block.
        if (!block || t.at(*block).match < 0) continue;
        const std::string_view head = t.at(t.firstOnLine(*block)).text;
        // A block whose line starts with "fn" or "pub" is a function body; code after it would be
        // at the top level, not in an outer block.
        if (head == "fn" || head == "pub") continue;  // a function body: outside is the top level
        const std::size_t close = static_cast<std::size_t>(t.at(*block).match);
        // The closing brace must be alone on its line. A line like `} else {` would put the
        // inserted use inside the next branch.
        if (t.firstOnLine(close) != close || t.nextOnLine(close)) continue;  // "} else {" and the like
        sites.push_back({i, close});
    }
    if (sites.empty()) return std::nullopt;
    const auto [name, close] = rng.pick(sites);
    std::size_t after = t.lineEnd(t.at(close).offset);
    // A closing brace on the text's last line, with no line feed after it, leaves no line to
    // insert at.
    if (after >= t.text().size()) return std::nullopt;
    ++after;
    const std::string code = "print(" + std::string(t.at(name).text) + ")";
    const std::string indent = t.indentOf(t.at(close).offset);
    return Mutation{replaced(t.text(), after, after, indent + code + "\n"),
                    describe("uso fora do bloco", t.at(close).line + 1, "", code)};
}

// Declares naoUsada with a random literal at a statement start and never reads it.
std::optional<Mutation> addUnusedLet(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> starts = t.statementStarts();
    if (starts.empty()) return std::nullopt;
    return insertLine(t, "let sem uso", rng.pick(starts), "let naoUsada = " + anyLiteral(rng));
}

std::optional<Mutation> dropOnlyUse(const Tokens& t, Rng& rng) {
    std::vector<std::size_t> uses;
    for (std::size_t i : letNames(t)) {
        std::vector<std::size_t> found;
        // Counts every same-text word after the declaring token, including ones on the declaration
        // line, and skips member accesses after ".". A local qualifies only with exactly one such
        // word.
        for (std::size_t j = i + 1; j < t.size(); ++j) {
            if (t.at(j).text == t.at(i).text && t.at(j).kind == Kind::Word && t.at(j - 1).text != ".") {
                found.push_back(j);
            }
        }
        if (found.size() == 1) uses.push_back(found.front());
    }
    if (uses.empty()) return std::nullopt;
    const std::size_t use = rng.pick(uses);
    const std::string_view line = lineText(t, t.at(use).offset);
    // A line without braces is removed whole. Otherwise only the name becomes `0`, so the braces
    // on that line survive.
    if (line.find('{') == std::string_view::npos && line.find('}') == std::string_view::npos) {
        return Mutation{withoutLine(t, t.at(use).offset), describe("único uso removido", t.at(use).line, line, "")};
    }
    return Mutation{replaced(t.text(), t.at(use).offset, t.at(use).end(), "0"),
                    describe("único uso removido", t.at(use).line, t.at(use).text, "0")};
}

std::optional<Mutation> dropLine(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> lines = simpleStatementLines(t);
    if (lines.empty()) return std::nullopt;
    const std::size_t start = rng.pick(lines);
    return Mutation{withoutLine(t, start), describe("linha removida", lineAt(t, start), lineText(t, start), "")};
}

std::optional<Mutation> duplicateLine(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> lines = simpleStatementLines(t);
    if (lines.empty()) return std::nullopt;
    const std::size_t start = rng.pick(lines);
    const std::string line(lineText(t, start));
    // The copy carries the line's own indentation and is inserted before the original.
    return Mutation{replaced(t.text(), start, start, line + "\n"),
                    describe("linha repetida", lineAt(t, start), "", line)};
}

std::optional<Mutation> assignOtherType(const Tokens& t, Rng& rng) {
    std::vector<std::size_t> sites;
    for (std::size_t i : letNames(t)) {
        const std::string_view line = lineText(t, t.at(i).offset);
        // Only lines with no "{" are used, so the new assignment is not inserted inside a block
        // the declaration opens.
        if (line.find('{') == std::string_view::npos) sites.push_back(i);
    }
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    std::size_t after = t.lineEnd(t.at(i).offset);
    if (after >= t.text().size()) return std::nullopt;
    ++after;
    const std::string code = std::string(t.at(i).text) + " = " + anyLiteral(rng);
    return Mutation{replaced(t.text(), after, after, t.indentOf(t.at(i).offset) + code + "\n"),
                    describe("atribuição de outro tipo", t.at(i).line + 1, "", code)};
}

std::optional<Mutation> swapLetConst(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> sites =
        tokensWhere(t, [&](std::size_t i) { return t.at(i).text == "let" || t.at(i).text == "const"; });
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    const std::string with = t.at(i).text == "let" ? "const" : "let";
    return Mutation{replaced(t.text(), t.at(i).offset, t.at(i).end(), with),
                    describe("let/const", t.at(i).line, t.at(i).text, with)};
}

// "fn" tokens with the "(" of their parameters and the "{" of their body.
struct Header {
    // Token indexes of "fn", of the "(" that opens the parameters, and of the "{" that opens the
    // body.
    std::size_t fn, open, body;
};

std::vector<Header> functionHeaders(const Tokens& t) {
    std::vector<Header> out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t.at(i).text != "fn") continue;
        // Assumes `fn NAME (`. If a matched "[" follows the name, the "(" is looked for just after
        // its closing "]".
        std::size_t open = i + 2;
        if (t.is(open, "[") && t.at(open).match > 0) open = static_cast<std::size_t>(t.at(open).match) + 1;
        if (!t.is(open, "(") || t.at(open).match < 0) continue;
        std::size_t body = static_cast<std::size_t>(t.at(open).match) + 1;
        while (body < t.size() && t.at(body).kind != Kind::Newline && t.at(body).text != "{") ++body;
        if (!t.is(body, "{")) continue;  // an interface's signature
        out.push_back({i, open, body});
    }
    return out;
}

std::optional<Mutation> changeReturnType(const Tokens& t, Rng& rng) {
    const std::vector<Header> headers = functionHeaders(t);
    if (headers.empty()) return std::nullopt;
    const Header& h = rng.pick(headers);
    const std::size_t close = static_cast<std::size_t>(t.at(h.open).match);
    // An existing `-> T` is cut from just after ")" up to the "{" and replaced by one space, so
    // `fn f(a: int) -> int {` becomes `fn f(a: int) {`.
    if (t.is(close + 1, "->")) {
        return Mutation{replaced(t.text(), t.at(close).end(), t.at(h.body).offset, " "),
                        describe("tipo de retorno removido", t.at(h.fn).line,
                                 t.text().substr(t.at(close + 1).offset, t.at(h.body).offset - t.at(close + 1).offset),
                                 "")};
    }
    static const std::vector<std::string> types = {"int", "string", "bool", "float"};
    const std::string with = " -> " + rng.pick(types);
    // Without a return type, " -> T" is added right after ")".
    return Mutation{replaced(t.text(), t.at(close).end(), t.at(close).end(), with),
                    describe("tipo de retorno a mais", t.at(h.fn).line, "", with)};
}

std::optional<Mutation> changeParameters(const Tokens& t, Rng& rng) {
    const std::vector<Header> headers = functionHeaders(t);
    if (headers.empty()) return std::nullopt;
    const Header& h = rng.pick(headers);
    const std::size_t close = static_cast<std::size_t>(t.at(h.open).match);
    std::vector<std::size_t> names;  // parameter names: a name followed by ":"
    for (std::size_t j = h.open + 1; j < close; ++j) {
        // A parameter is a word followed by ":" that comes right after "(" or ",". This excludes
        // names inside type annotations.
        if (t.at(j).kind == Kind::Word && t.is(j + 1, ":") && (t.at(j - 1).text == "(" || t.at(j - 1).text == ",")) {
            names.push_back(j);
        }
    }
    // Parameters are added when there are none, and otherwise half of the time. The leading ", "
    // is used only when parameters already exist.
    if (names.empty() || rng.below(2) == 0) {
        static const std::vector<std::string> types = {"int", "string", "bool", "float"};
        const std::string param = "extra: " + rng.pick(types);
        const std::string with = names.empty() ? param : ", " + param;
        return Mutation{replaced(t.text(), t.at(close).offset, t.at(close).offset, with),
                        describe("parâmetro a mais", t.at(h.fn).line, "", param)};
    }
    const std::size_t k = rng.below(names.size());
    std::size_t begin = t.at(names[k]).offset;
    // The cut runs from this name to the next one, taking the trailing ", " with it: removing `a`
    // from `(a: int, b: str)` leaves `(b: str)`.
    std::size_t end = k + 1 < names.size() ? t.at(names[k + 1]).offset : t.at(close).offset;
    if (k + 1 == names.size() && k > 0) {
        // Take the comma before the last parameter.
        std::size_t comma = names[k] - 1;
        // For the last of several parameters the cut starts at the comma before it and runs to
        // ")", so removing `b` leaves `(a: int)`.
        begin = t.at(comma).offset;
    }
    const std::string_view removed = t.text().substr(begin, end - begin);
    return Mutation{replaced(t.text(), begin, end, ""),
                    describe("parâmetro removido", t.at(h.fn).line, removed, "")};
}

}  // namespace

// Names each statement operator for selection. The order of the table has no effect on any
// operator.
std::vector<NamedOperator> statementOperators() {
    return {
        {"return-", dropReturn},
        {"return-valor", dropReturnValue},
        {"return+", addReturn},
        {"antes", useBeforeDeclaration},
        {"fora", useOutsideBlock},
        {"let-sem-uso", addUnusedLet},
        {"único-uso", dropOnlyUse},
        {"linha-", dropLine},
        {"linha+", duplicateLine},
        {"atribuição-tipo", assignOtherType},
        {"let-const", swapLetConst},
        {"retorno", changeReturnType},
        {"parâmetro", changeParameters},
    };
}

}  // namespace oracle
