// Mutations around constant values and literals where Go's rules are subtle: division
// by a constant zero, constant indexes out of range, list literals, named constants
// in place of literals, imports left unused, returns that stop being terminating.
#include "oracle/mutation.h"

namespace oracle {
namespace {

using Tokens = SourceTokens;

// Numbers and value names that are operands (not an array length, not a type).
std::vector<std::size_t> operands(const Tokens& t) {
    // Scans from index 1 so that t.at(i - 1) always exists, which means the first token is never
    // an operand. The result lists token indexes in source order, and callers pick one of them at
    // random.
    std::vector<std::size_t> out;
    for (std::size_t i = 1; i < t.size(); ++i) {
        const Tok& k = t.at(i);
        if (k.kind != Kind::Number && k.kind != Kind::Word) continue;
        // Skips tokens in header lines and tokens followed by "]" (an array length such as the 3
        // in "[3]int"), "(" (a called name), "." (the left side of a field or method access) or
        // ":" (a field, parameter or map key name).
        if (inHeaderLine(t, i) || t.is(i + 1, "]") || t.is(i + 1, "(") || t.is(i + 1, ".") || t.is(i + 1, ":")) {
            continue;
        }
        // The token before a type is ":" or "->", and the token before an element type is "]" (as
        // in "[]int"). A field or method name follows ".", and a name being declared follows let,
        // const, fn or for.
        const std::string_view prev = t.at(i - 1).text;
        if (prev == ":" || prev == "->" || prev == "." || prev == "let" || prev == "const" || prev == "fn" ||
            prev == "for" || prev == "]") {
            continue;
        }
        // Built-in type names are words too, so they are dropped here. Otherwise a site in a cast
        // or a generic argument could be rewritten as "int / 0".
        if (k.kind == Kind::Word && (k.text == "int" || k.text == "float" || k.text == "string" ||
                                     k.text == "bool" || k.text == "any")) {
            continue;
        }
        out.push_back(i);
    }
    return out;
}

// Appends a zero divisor right after one random operand token. For example, "x" becomes "x / 0",
// so in "a + x" the division binds only to x. Returns nullopt when operands finds no site.
std::optional<Mutation> divideByZero(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> sites = operands(t);
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    // Covers integer division, integer remainder and a floating-point zero divisor.
    static const std::vector<std::string> tails = {" / 0", " % 0", " / 0.0"};
    const std::string with = std::string(t.at(i).text) + rng.pick(tails);
    return replaceTokens(t, "divisão por zero constante", i, i, with);
}

// "[" right after a value (no blank between), not a type argument list.
std::vector<std::size_t> indexSites(const Tokens& t) {
    // Returns the index of each "[" that indexes a value, keeping the rules below.
    std::vector<std::size_t> out;
    for (std::size_t i = 1; i < t.size(); ++i) {
        const Tok& k = t.at(i);
        // "match <= i + 1" rejects an unmatched "[" (match is negative) and an empty "[]", so each
        // site has at least one token between its brackets.
        if (k.text != "[" || k.kind != Kind::Op || k.match <= static_cast<int>(i) + 1) continue;
        const Tok& prev = t.at(i - 1);
        // The bracket must touch the previous token. For example, "xs[0]" is kept and "xs [0]" is
        // not.
        if (prev.end() != k.offset) continue;
        // A word starting with an uppercase letter is taken as a type name (as in "Some[int]"). A
        // lowercase word, ")" or "]" counts as a value, so chained indexes like "m[a][b]" are
        // sites too.
        const bool value = (prev.kind == Kind::Word && !(prev.text.front() >= 'A' && prev.text.front() <= 'Z')) ||
                           prev.text == ")" || prev.text == "]";
        // A "(" right after the closing "]" marks a generic call such as "f[int](x)", which is
        // left alone.
        if (value && !t.is(static_cast<std::size_t>(k.match) + 1, "(")) out.push_back(i);
    }
    return out;
}

// Replaces everything strictly between the brackets with one constant. For example, "xs[i + 1]"
// becomes "xs[100]". The range i + 1 .. match - 1 is never empty because indexSites excludes "[]".
std::optional<Mutation> constantIndex(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> sites = indexSites(t);
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    static const std::vector<std::string> values = {"5", "100", "-1", "3"};
    return replaceTokens(t, "índice constante", i + 1, static_cast<std::size_t>(t.at(i).match) - 1,
                         rng.pick(values));
}

// "[" that opens a list literal: not after a value, not a type ("[]int", "[3]float").
std::vector<std::size_t> listLiterals(const Tokens& t) {
    // Accepts "[" only where a value starts, that is, after "=", "(", ",", "in", "return" or
    // another "[".
    std::vector<std::size_t> out;
    for (std::size_t i = 1; i < t.size(); ++i) {
        const Tok& k = t.at(i);
        if (k.text != "[" || k.kind != Kind::Op || k.match < 0) continue;
        const std::string_view prev = t.at(i - 1).text;
        if (!(prev == "=" || prev == "(" || prev == "," || prev == "in" || prev == "return" || prev == "[")) continue;
        const std::size_t close = static_cast<std::size_t>(k.match);
        // A word touching the closing "]" means the brackets belong to a type such as "[]int" or
        // "[3]float". With a blank between them, as in "[1] x", the brackets still count as a
        // literal.
        if (close + 1 < t.size() && t.at(close + 1).offset == t.at(close).end() && t.at(close + 1).kind == Kind::Word) {
            continue;  // a type
        }
        out.push_back(i);
    }
    return out;
}

// Chooses one of three rewrites with rng.below(3): empty the list, append one literal, or drop the
// last element. The whole span from "[" to its "]" is then replaced.
std::optional<Mutation> changeList(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> sites = listLiterals(t);
    if (sites.empty()) return std::nullopt;
    const std::size_t open = rng.pick(sites);
    const std::size_t close = static_cast<std::size_t>(t.at(open).match);
    const std::string before(spanText(t, open, close));
    std::string with;
    switch (rng.below(3)) {
        case 0: with = "[]"; break;
        case 1:
            // An empty list has its "]" right after "[", so it becomes a one-element list.
            // Otherwise the source text minus its final "]" gets ", x]" appended. For example,
            // "[1, 2]" becomes "[1, 2, x]", where x comes from anyLiteral.
            with = close == open + 1 ? "[" + anyLiteral(rng) + "]"
                                     : before.substr(0, before.size() - 1) + ", " + anyLiteral(rng) + "]";
            break;
        default: {
            // Without its last element.
            std::size_t comma = close;
            // Jumps over each nested bracket or parenthesis group to its match, so only top-level
            // commas count. For example, in "[1, [2, 3], 4]" the comma kept is the one before 4,
            // giving "[1, [2, 3]]".
            for (std::size_t j = open + 1; j < close; ++j) {
                if (t.at(j).match > static_cast<int>(j)) j = static_cast<std::size_t>(t.at(j).match);
                if (t.at(j).text == ",") comma = j;
            }
            // With no top-level comma (a list of one element or none), there is no last element to
            // drop, so no mutation is made.
            if (comma == close) return std::nullopt;
            // Ends the kept text at the token before the last top-level comma and then closes the
            // list again.
            with = std::string(spanText(t, open, comma - 1)) + "]";
            break;
        }
    }
    return replaceTokens(t, "lista alterada", open, close, with);
}

// Gathers each name declared as "const NAME" and puts one of them where a numeric operand or a
// string literal was. For example, with "const K = 1", "return 5" becomes "return K".
std::optional<Mutation> constantInPlace(const Tokens& t, Rng& rng) {
    std::vector<std::string_view> constants;
    for (std::size_t i = 1; i < t.size(); ++i) {
        if (t.at(i - 1).text == "const" && t.at(i).kind == Kind::Word) constants.push_back(t.at(i).text);
    }
    if (constants.empty()) return std::nullopt;
    std::vector<std::size_t> sites;
    for (std::size_t i : operands(t)) {
        // Lines that begin with const are skipped, so a constant's own defining literal is never
        // replaced.
        if (t.at(i).kind == Kind::Number && t.at(t.firstOnLine(i)).text != "const") sites.push_back(i);
    }
    // String literals are taken from every token, not through operands, so a string used as a map
    // key or an argument is a site too.
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t.at(i).kind == Kind::String && !inHeaderLine(t, i) && t.at(t.firstOnLine(i)).text != "const") {
            sites.push_back(i);
        }
    }
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    return replaceTokens(t, "constante no lugar do literal", i, i, rng.pick(constants));
}

// Inserts a new import line after the leading module and import lines, so it comes before the
// first declaration.
std::optional<Mutation> addImport(const Tokens& t, Rng& rng) {
    static const std::vector<std::string> libraries = {"json", "env", "fs", "http"};
    const std::string line = "import " + rng.pick(libraries);
    // After the module line and the imports, before the first declaration.
    std::size_t at = 0;
    // Newline tokens are skipped, so blank lines between imports do not end the header. The loop
    // stops at the first token whose line starts with anything else. If the first line is already
    // a declaration, at stays 0 and the import goes at the very top.
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t.at(i).kind == Kind::Newline) continue;
        const std::string_view head = t.at(t.firstOnLine(i)).text;
        if (head != "module" && head != "import") break;
        at = t.lineEnd(t.at(i).offset);
        // Moves past the newline that ends the line, so the insertion starts a fresh line. At the
        // end of the text there is no newline to step over.
        if (at < t.text().size()) ++at;
    }
    return Mutation{replaced(t.text(), at, at, line + "\n"), describe("importação a mais", 1, "", line)};
}

// Wraps one return statement in a block, so the function may no longer end in a terminating
// statement.
std::optional<Mutation> returnInBlock(const Tokens& t, Rng& rng) {
    std::vector<std::size_t> sites;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Only a return that begins its line and has more tokens after it qualifies. A bare
        // "return" is never chosen.
        if (t.at(i).text == "return" && t.firstOnLine(i) == i && t.nextOnLine(i)) sites.push_back(i);
    }
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    const std::size_t start = t.lineStart(t.at(i).offset);
    const std::size_t end = t.lineEnd(t.at(i).offset);
    const std::string indent = t.indentOf(t.at(i).offset);
    // The statement runs from "return" to the end of the line, so anything after the value on that
    // line moves into the block as well.
    const std::string statement(t.text().substr(t.at(i).offset, end - t.at(i).offset));
    static const std::vector<std::string> heads = {"while true {", "if true {", "for item in [1] {",
                                                   "if true {\n} else {"};
    const std::string head = rng.pick(heads);
    std::string block;
    // The if/else head repeats the statement in both branches. For example, "    return x" becomes
    // "    if true {\n        return x\n    } else {\n        return x\n    }". The other heads
    // put the statement once, indented four more spaces than the original line.
    if (head == "if true {\n} else {") {
        block = indent + "if true {\n" + indent + "    " + statement + "\n" + indent + "} else {\n" + indent + "    " +
                statement + "\n" + indent + "}";
    } else {
        block = indent + head + "\n" + indent + "    " + statement + "\n" + indent + "}";
    }
    return Mutation{replaced(t.text(), start, end, block), describe("return dentro de um bloco", t.at(i).line,
                                                                    statement, head + " " + statement + " }")};
}

// f"..." texts: a placeholder renamed, made into something that is not a name, or
// added; a plain text given a placeholder.
std::optional<Mutation> changeInterpolation(const Tokens& t, Rng& rng) {
    std::vector<std::size_t> sites;
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t.at(i).kind == Kind::String && !inHeaderLine(t, i)) sites.push_back(i);
        if (t.at(i).kind == Kind::Word && !isKeyword(t.at(i).text)) names.push_back(t.at(i).text);
    }
    if (sites.empty() || names.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    // A string counts as interpolated only when an "f" token ends exactly where the string begins.
    const bool interpolated = i > 0 && t.at(i - 1).text == "f" && t.at(i - 1).end() == t.at(i).offset;
    std::string literal(t.at(i).text);
    const std::size_t open = literal.find('{');
    const std::size_t close = open == std::string::npos ? std::string::npos : literal.find('}', open);
    static const std::vector<std::string> odd = {"1", "self", "if", " x ", "a.b", "naoExiste", ""};
    std::string placeholder = rng.below(2) == 0 ? std::string(rng.pick(names)) : rng.pick(odd);
    // If the literal already has "{" and a later "}", two times in three the text between the
    // first such pair is replaced. For example, "\"a {n}\"" becomes "\"a {self}\"". Otherwise
    // "{placeholder}" is inserted before the literal's last character.
    if (close != std::string::npos && rng.below(3) != 0) {
        literal.replace(open + 1, close - open - 1, placeholder);
    } else {
        literal.insert(literal.size() - 1, "{" + placeholder + "}");
    }
    // For an f-string, the "f" token is inside the replaced range and is written back. A plain
    // string becomes an f-string half the time; otherwise the braces stay ordinary text.
    const std::size_t first = interpolated ? i - 1 : i;
    if (!interpolated && rng.below(2) == 0) literal = "f" + literal;
    if (interpolated) literal = "f" + literal;
    return replaceTokens(t, "texto interpolado", first, i, literal);
}

// A map literal with one of its keys written twice.
std::optional<Mutation> duplicateKey(const Tokens& t, Rng& rng) {
    std::vector<std::pair<std::size_t, std::size_t>> sites;  // (key, "}")
    // The bound i + 2 < size leaves room for a "{" followed by a key and a ":".
    for (std::size_t i = 1; i + 2 < t.size(); ++i) {
        // Takes only a "{" that has a match and does not open a block, that is, a map literal.
        if (t.at(i).text != "{" || t.at(i).kind != Kind::Op || t.opensBlock(i) || t.at(i).match < 0) continue;
        std::size_t key = i + 1;
        while (key < t.size() && t.at(key).kind == Kind::Newline) ++key;
        // Only the first entry is checked, and it must be a string key followed by ":". That first
        // key is the one written again.
        if (t.at(key).kind == Kind::String && t.is(key + 1, ":")) {
            sites.push_back({key, static_cast<std::size_t>(t.at(i).match)});
        }
    }
    if (sites.empty()) return std::nullopt;
    const auto [key, close] = rng.pick(sites);
    const std::string pair = ", " + std::string(t.at(key).text) + ": " + anyLiteral(rng);
    // Backs up over the spaces and newlines before "}", so the new pair follows the last entry
    // directly. For example, "{\"a\": 1\n}" becomes "{\"a\": 1, \"a\": X\n}", where X comes from
    // anyLiteral.
    std::size_t at = t.at(close).offset;
    while (at > 0 && (t.text()[at - 1] == ' ' || t.text()[at - 1] == '\n')) --at;
    return Mutation{replaced(t.text(), at, at, pair), describe("chave repetida", t.at(key).line, "", pair)};
}

}  // namespace

// Pairs each operator name with its function. Every function takes the token view and the Rng and
// returns nullopt when the program has no site for that mutation.
std::vector<NamedOperator> valueOperators() {
    return {
        {"divisão-zero", divideByZero},
        {"índice-constante", constantIndex},
        {"lista", changeList},
        {"constante", constantInPlace},
        {"importação", addImport},
        {"return-bloco", returnInBlock},
        {"interpolação", changeInterpolation},
        {"chave", duplicateKey},
    };
}

}  // namespace oracle
