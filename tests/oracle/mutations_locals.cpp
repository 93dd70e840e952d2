// Mutations around locals, where Go tells constants from variables: a local's value
// written in place of the local, a literal moved into a local of its own, bare
// expressions as statements, assignments to an element, locals only ever assigned.
#include <algorithm>

#include "oracle/mutation.h"

namespace oracle {
namespace {

using Tokens = SourceTokens;

// Gives the full line holding `offset`, without its line feed, as a view into the tokenised text.
std::string_view lineText(const Tokens& t, std::size_t offset) {
    const std::size_t start = t.lineStart(offset);
    return t.text().substr(start, t.lineEnd(offset) - start);
}

// Indexes of the names of `let NAME ... = value` lines with no brace, and of the "=".
std::vector<std::pair<std::size_t, std::size_t>> simpleLets(const Tokens& t) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t i = 1; i < t.size(); ++i) {
        if (t.at(i - 1).text != "let" || t.at(i).kind != Kind::Word) continue;
        const std::string_view line = lineText(t, t.at(i).offset);
        // Any brace on the line rules it out, so block-opening values such as struct literals or
        // closures are never taken as a simple value.
        if (line.find('{') != std::string_view::npos || line.find('}') != std::string_view::npos) continue;
        for (std::size_t j = i + 1; j < t.size() && t.at(j).kind != Kind::Newline; ++j) {
            if (t.at(j).text == "=") {
                if (t.nextOnLine(j)) out.push_back({i, j});
                break;
            }
        }
    }
    return out;
}

// Reads of the local named by token `name` after its declaration line.
std::vector<std::size_t> usesOf(const Tokens& t, std::size_t name) {
    std::vector<std::size_t> out;
    const std::size_t lineEnd = t.lineEnd(t.at(name).offset);
    for (std::size_t j = name + 1; j < t.size(); ++j) {
        if (t.at(j).offset <= lineEnd) continue;
        if (t.at(j).text == t.at(name).text && t.at(j).kind == Kind::Word && t.at(j - 1).text != "." &&
            t.at(j - 1).text != "let") {
            out.push_back(j);
        }
    }
    return out;
}

// Takes one read of a simple local and writes the local's value text in its place. The value is
// everything after "=" to the line end.
std::optional<Mutation> inlineLocal(const Tokens& t, Rng& rng) {
    std::vector<std::pair<std::size_t, std::size_t>> sites;
    for (const auto& site : simpleLets(t)) {
        // Only locals with at least one later read qualify, so `rng.pick(uses)` below always has
        // something to pick.
        if (!usesOf(t, site.first).empty()) sites.push_back(site);
    }
    if (sites.empty()) return std::nullopt;
    const auto [name, equals] = rng.pick(sites);
    const std::vector<std::size_t> uses = usesOf(t, name);
    const std::size_t use = rng.pick(uses);
    const std::size_t valueStart = t.at(equals + 1).offset;
    std::string value(t.text().substr(valueStart, t.lineEnd(valueStart) - valueStart));
    while (!value.empty() && (value.back() == ' ' || value.back() == '\r')) value.pop_back();
    // A value with no space, such as `5` or `f(a)`, is always written bare. One with a space, such
    // as `a + b`, is wrapped as `(a + b)` half of the time, which also tests precedence once it is
    // inlined.
    const bool single = value.find(' ') == std::string::npos;
    const std::string with = single || rng.below(2) == 0 ? value : "(" + value + ")";
    // The replacement is done first. The use lies after the declaration line, so the declaration's
    // offsets stay valid for the erase below.
    std::string text = replaced(t.text(), t.at(use).offset, t.at(use).end(), with);
    if (uses.size() == 1) {
        // The local has no other use: its declaration goes too.
        const std::size_t start = t.lineStart(t.at(name).offset);
        std::size_t end = t.lineEnd(t.at(name).offset);
        // The line feed goes too, unless the declaration is the text's last line and has none.
        if (end < t.text().size()) ++end;
        text.erase(start, end - start);
    }
    return Mutation{std::move(text), describe("valor no lugar do local", t.at(use).line, t.at(use).text, with)};
}

// Moves one literal into a new local named valorExtra, declared on its own line just before the
// statement that held the literal.
std::optional<Mutation> literalToLocal(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> starts = t.statementStarts();
    std::vector<std::size_t> sites;
    for (std::size_t i = 1; i < t.size(); ++i) {
        const Tok& k = t.at(i);
        const bool literal = k.kind == Kind::Number || k.kind == Kind::String || k.text == "true" || k.text == "false";
        // A literal after "f" is an f-string, and one after "[" or before "]" is an index or
        // bracket literal; these are left alone.
        if (!literal || t.at(i - 1).text == "f" || t.at(i - 1).text == "[" || t.is(i + 1, "]")) continue;
        // Only literals on a line that starts a statement are kept, so the declaration can be
        // inserted at that line's start.
        if (std::find(starts.begin(), starts.end(), t.lineStart(k.offset)) == starts.end()) continue;
        sites.push_back(i);
    }
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    const std::size_t start = t.lineStart(t.at(i).offset);
    // Typed as any a third of the time: what Go lets an interface value do is little.
    const std::string declaration =
        (rng.below(3) == 0 ? "let valorExtra: any = " : "let valorExtra = ") + std::string(t.at(i).text);
    // The literal's offset is at or after `start`, so replacing it before inserting at `start`
    // keeps both offsets correct.
    std::string text = replaced(t.text(), t.at(i).offset, t.at(i).end(), "valorExtra");
    text.insert(start, t.indentOf(start) + declaration + "\n");
    return Mutation{std::move(text), describe("literal num local", t.at(i).line, t.at(i).text, declaration)};
}

// Inserts an expression used as a statement at a random statement start. The expression is a
// constant form or, when a local is declared earlier in the text, a form built on that local.
std::optional<Mutation> bareExpression(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> starts = t.statementStarts();
    if (starts.empty()) return std::nullopt;
    const std::size_t at = rng.pick(starts);
    // A local declared before the place, when there is one.
    std::vector<std::string_view> names;
    // Every `let` name before the insertion point is collected by text, whatever its scope.
    for (std::size_t i = 1; i < t.size() && t.at(i).offset < at; ++i) {
        if (t.at(i - 1).text == "let" && t.at(i).kind == Kind::Word) names.push_back(t.at(i).text);
    }
    std::vector<std::string> forms = {"1", "\"x\"", "1 + 2", "true"};
    if (!names.empty()) {
        const std::string n(rng.pick(names));
        for (const std::string& form : {n, "len(" + n + ")", n + " + " + n, "!" + n, n + " == " + n}) {
            forms.push_back(form);
        }
    }
    const std::string expression = rng.pick(forms);
    std::string indent = t.indentOf(at);
    const std::string_view line = lineText(t, at);
    // If the chosen line starts with "}", one more indent level is added, so the expression goes
    // at the end of the block that brace closes, not after it.
    if (line.substr(indent.size(), 1) == "}") indent += "    ";
    // The reported line is one plus the count of line feeds before `at`.
    return Mutation{replaced(t.text(), at, at, indent + expression + "\n"),
                    describe("expressão solta", static_cast<int>(std::count(t.text().begin(),
                                                                            t.text().begin() + static_cast<long>(at),
                                                                            '\n')) + 1,
                             "", expression)};
}

// Adds `name[0] = literal` or `name["k"] = literal` on the line right after a simple `let`, at the
// same indentation.
std::optional<Mutation> assignElement(const Tokens& t, Rng& rng) {
    const std::vector<std::pair<std::size_t, std::size_t>> sites = simpleLets(t);
    if (sites.empty()) return std::nullopt;
    const std::size_t name = rng.pick(sites).first;
    std::size_t after = t.lineEnd(t.at(name).offset);
    // A `let` on the last line with no line feed after it has no next line to insert at, so
    // nothing is produced.
    if (after >= t.text().size()) return std::nullopt;
    ++after;
    static const std::vector<std::string> indexes = {"0", "\"k\""};
    const std::string code = std::string(t.at(name).text) + "[" + rng.pick(indexes) + "] = " + anyLiteral(rng);
    return Mutation{replaced(t.text(), after, after, t.indentOf(t.at(name).offset) + code + "\n"),
                    describe("atribuição a um elemento", t.at(name).line + 1, "", code)};
}

// Inserts a fresh local, soAtribuida, and an update of it at a statement start. The local is
// written but never read afterwards.
std::optional<Mutation> onlyAssigned(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> starts = t.statementStarts();
    if (starts.empty()) return std::nullopt;
    const std::size_t at = rng.pick(starts);
    std::string indent = t.indentOf(at);
    // A line beginning with "}" gets one more indent level, as in bareExpression, so both inserted
    // lines stay inside the closing block.
    if (lineText(t, at).substr(indent.size(), 1) == "}") indent += "    ";
    static const std::vector<std::string> updates = {"soAtribuida = 2", "soAtribuida += 1", "soAtribuida *= 3"};
    const std::string update = rng.pick(updates);
    const std::string code = indent + "let soAtribuida = 1\n" + indent + update + "\n";
    return Mutation{replaced(t.text(), at, at, code),
                    describe("local só atribuído",
                             static_cast<int>(std::count(t.text().begin(), t.text().begin() + static_cast<long>(at),
                                                         '\n')) + 1,
                             "", "let soAtribuida = 1; " + update)};
}

// Every use of one declared name (a local, parameter, function, field, record or
// constant), placeholders of f"..." texts included, renamed to a name Go reserves or
// to another name of the program.
std::optional<Mutation> renameEverywhere(const Tokens& t, Rng& rng) {
    std::vector<std::string_view> declared;
    std::vector<std::string_view> all;
    // Every word is collected as a possible target name. Declared names are words after a
    // declaring keyword, or words followed by ":" such as parameters, fields and typed locals.
    for (std::size_t i = 1; i < t.size(); ++i) {
        if (t.at(i).kind != Kind::Word) continue;
        all.push_back(t.at(i).text);
        const std::string_view prev = t.at(i - 1).text;
        if (prev == "let" || prev == "const" || prev == "fn" || prev == "struct" || prev == "class" ||
            prev == "enum" || t.is(i + 1, ":")) {
            declared.push_back(t.at(i).text);
        }
    }
    if (declared.empty()) return std::nullopt;
    const std::string_view from = rng.pick(declared);
    static const std::vector<std::string> reserved = {
        "type", "func", "go",     "chan",  "range", "nil",     "len",    "append", "error",  "byte",
        "rune", "iota", "make",   "new",   "copy",  "close",   "select", "defer",  "switch", "case",
        "var",  "init", "fmt",    "sync",  "main",  "package", "goto",   "cap",    "panic",  "string",
        "int",  "true", "float64", "any",  "max",   "min",     "clear",  "real",   "uint8",  "Some"};
    // One time in three the new name is another word of the program, which can create a clash.
    // Otherwise it is a reserved name from the list.
    const std::string to = rng.below(3) == 0 ? std::string(rng.pick(all)) : rng.pick(reserved);
    // Renaming a name to itself would leave the text unchanged, so no mutation is made.
    if (to == from) return std::nullopt;
    std::string text;
    std::size_t done = 0;
    // Holds the line of the first renamed word token. It stays 0 if the name occurs only inside
    // f-string placeholders.
    int line = 0;
    // The output is rebuilt in one pass. Each gap between tokens being rewritten is copied, and
    // `done` marks how far the source has been copied.
    for (std::size_t i = 0; i < t.size(); ++i) {
        const Tok& k = t.at(i);
        if (k.kind == Kind::Word && k.text == from) {
            text += t.text().substr(done, k.offset - done);
            text += to;
            done = k.end();
            if (line == 0) line = k.line;
        } else if (k.kind == Kind::String && i > 0 && t.at(i - 1).text == "f") {
            const std::string placeholder = "{" + std::string(from) + "}";
            std::string literal(k.text);
            // Only the exact `{name}` form is rewritten. The next search starts after the inserted
            // `{to}`, so text just written is not searched again.
            for (std::size_t at = literal.find(placeholder); at != std::string::npos;
                 at = literal.find(placeholder, at + to.size() + 2)) {
                literal.replace(at, placeholder.size(), "{" + to + "}");
            }
            text += t.text().substr(done, k.offset - done);
            text += literal;
            done = k.end();
        }
    }
    text += t.text().substr(done);
    return Mutation{std::move(text), describe("nome trocado em todo lugar", line, from, to)};
}

}  // namespace

// Names each operator for selection. The order of the table has no effect on any operator.
std::vector<NamedOperator> localOperators() {
    return {
        {"inline", inlineLocal},
        {"extrair", literalToLocal},
        {"expressão-solta", bareExpression},
        {"elemento", assignElement},
        {"só-atribuído", onlyAssigned},
        {"renomear", renameEverywhere},
    };
}

}  // namespace oracle
