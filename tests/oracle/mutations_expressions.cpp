// Mutations inside expressions: literals, calls and their arguments, names, operators,
// conditions, loops, indexes and members.
#include <algorithm>

#include "oracle/mutation.h"

namespace oracle {
namespace {

using Tokens = SourceTokens;

// The literal tokens: numbers, strings (f"..." with its f) and true/false.
std::optional<Mutation> swapLiteral(const Tokens& t, Rng& rng) {
    // Literals on import or module lines are left alone, so the file header stays intact.
    const std::vector<std::size_t> sites = tokensWhere(t, [&](std::size_t i) {
        const Tok& k = t.at(i);
        const bool literal = k.kind == Kind::Number || k.kind == Kind::String || k.text == "true" || k.text == "false";
        return literal && !inHeaderLine(t, i);
    });
    if (sites.empty()) return std::nullopt;
    std::size_t i = rng.pick(sites);
    std::size_t first = i;
    // An f directly touching a string (no gap) is part of the literal, so replacing only the
    // quoted part cannot leave a stray f behind.
    if (t.at(i).kind == Kind::String && i > 0 && t.at(i - 1).text == "f" && t.at(i - 1).end() == t.at(i).offset) {
        first = i - 1;
    }
    const std::string with = otherLiteral(spanText(t, first, i), rng);
    return replaceTokens(t, "literal de outro tipo", first, i, with);
}

// Keeps only the calls with at least `least` arguments, moving them out of the vector that calls()
// returned.
std::vector<Call> callsWithArgs(const Tokens& t, std::size_t least) {
    std::vector<Call> out;
    for (Call& call : t.calls()) {
        if (call.args.size() >= least) out.push_back(std::move(call));
    }
    return out;
}

std::optional<Mutation> addArgument(const Tokens& t, Rng& rng) {
    const std::vector<Call> calls = t.calls();
    if (calls.empty()) return std::nullopt;
    const Call& call = rng.pick(calls);
    const std::string literal = anyLiteral(rng);
    // position ranges over 0..args.size(). For example, with two arguments, 0 or 1 inserts before
    // that argument followed by ", ", and 2 appends ", " plus the literal after the last one. An
    // empty call gets the bare literal right after "(". The reported position counts from 1.
    const std::size_t position = rng.below(call.args.size() + 1);
    std::size_t at = 0;
    std::string insert;
    if (call.args.empty()) {
        at = t.at(call.open).end();
        insert = literal;
    } else if (position < call.args.size()) {
        at = t.at(call.args[position].first).offset;
        insert = literal + ", ";
    } else {
        at = t.at(call.args.back().second).end();
        insert = ", " + literal;
    }
    return Mutation{replaced(t.text(), at, at, insert),
                    describe("argumento a mais", t.at(call.open).line, "", literal + " (posição " +
                                                                               std::to_string(position + 1) + ")")};
}

std::optional<Mutation> dropArgument(const Tokens& t, Rng& rng) {
    const std::vector<Call> calls = callsWithArgs(t, 1);
    if (calls.empty()) return std::nullopt;
    const Call& call = rng.pick(calls);
    const std::size_t k = rng.below(call.args.size());
    const auto [first, last] = call.args[k];
    std::size_t begin = t.at(first).offset;
    std::size_t end = t.at(last).end();
    // The removal also takes one comma. For f(a, b, c), dropping b cuts from b up to the start of
    // c, giving f(a, c). Dropping c cuts from the end of b, giving f(a, b). A sole argument leaves
    // f().
    if (k + 1 < call.args.size()) {
        end = t.at(call.args[k + 1].first).offset;
    } else if (k > 0) {
        begin = t.at(call.args[k - 1].second).end();
    }
    return Mutation{replaced(t.text(), begin, end, ""),
                    describe("argumento a menos", t.at(first).line, spanText(t, first, last), "")};
}

std::optional<Mutation> swapArguments(const Tokens& t, Rng& rng) {
    const std::vector<Call> calls = callsWithArgs(t, 2);
    if (calls.empty()) return std::nullopt;
    const Call& call = rng.pick(calls);
    std::size_t a = rng.below(call.args.size());
    // b is drawn from the other size-1 indices and shifted past a, so the two indices are distinct
    // and uniform. They are then ordered so that a < b.
    std::size_t b = rng.below(call.args.size() - 1);
    if (b >= a) ++b;
    if (a > b) std::swap(a, b);
    const auto [a1, a2] = call.args[a];
    const auto [b1, b2] = call.args[b];
    const std::string textA(spanText(t, a1, a2));
    const std::string textB(spanText(t, b1, b2));
    // The later span is replaced first, so the offsets of the earlier span stay valid for the
    // second replacement.
    std::string out = replaced(t.text(), t.at(b1).offset, t.at(b2).end(), textA);
    out = replaced(out, t.at(a1).offset, t.at(a2).end(), textB);
    return Mutation{std::move(out), describe("argumentos trocados", t.at(a1).line, textA + ", " + textB,
                                             textB + ", " + textA)};
}

std::optional<Mutation> typo(const Tokens& t, Rng& rng) {
    std::vector<std::size_t> sites = t.references();
    if (sites.empty()) return std::nullopt;
    // Members and called names first: the name checks leave them to later passes.
    std::vector<std::size_t> members;
    for (std::size_t i : sites) {
        if ((i > 0 && t.at(i - 1).text == ".") || t.is(i + 1, "(")) members.push_back(i);
    }
    // When member or called names exist, two draws in three take one of them.
    const std::size_t i = !members.empty() && rng.below(3) != 0 ? rng.pick(members) : rng.pick(sites);
    std::string name(t.at(i).text);
    // For "count" the four cases give "counts", "coun", "Count" and "count2". A one-letter name
    // gets "x" in case 1 instead of vanishing. A name starting with neither a lowercase nor an
    // uppercase letter gets "_" in case 2.
    switch (rng.below(4)) {
        case 0: name += "s"; break;
        case 1:
            if (name.size() > 1) {
                name.pop_back();
            } else {
                name += "x";
            }
            break;
        case 2:
            if (name.front() >= 'a' && name.front() <= 'z') {
                name.front() = static_cast<char>(name.front() - 'a' + 'A');
            } else if (name.front() >= 'A' && name.front() <= 'Z') {
                name.front() = static_cast<char>(name.front() - 'A' + 'a');
            } else {
                name += "_";
            }
            break;
        default: name += "2"; break;
    }
    return replaceTokens(t, "nome com erro de digitação", i, i, name);
}

std::optional<Mutation> changeOperator(const Tokens& t, Rng& rng) {
    static const std::vector<std::string> ops = {"+",  "-",  "*", "/",  "%",  "==", "!=",
                                                 "<", ">", "<=", ">=", "&&", "||"};
    const std::vector<std::size_t> sites = t.binaryOperators();
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    std::string with = rng.pick(ops);
    // A drawn operator equal to the current one is swapped for "&&", or for "+" when the current
    // one is "&&", so the text always changes.
    if (with == t.at(i).text) with = with == "&&" ? "+" : "&&";
    return replaceTokens(t, "outro operador", i, i, with);
}

// The "{" that opens the block of the statement whose keyword is token `i`.
std::optional<std::size_t> blockOfLine(const Tokens& t, std::size_t i) {
    // Scans only the statement's own line and jumps over each bracketed group through its match.
    // Because found is overwritten, the last block-opening "{" on the line wins.
    std::optional<std::size_t> found;
    for (std::size_t j = i + 1; j < t.size() && t.at(j).kind != Kind::Newline; ++j) {
        if (t.at(j).text == "{" && t.opensBlock(j)) found = j;
        if (t.at(j).match > static_cast<int>(j)) j = static_cast<std::size_t>(t.at(j).match);
    }
    return found;
}

std::optional<Mutation> conditionToValue(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> sites =
        tokensWhere(t, [&](std::size_t i) { return t.at(i).text == "if" || t.at(i).text == "while"; });
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    const std::optional<std::size_t> open = blockOfLine(t, i);
    // Fails when the line has no block or nothing stands between the keyword and "{". Otherwise
    // everything between them is replaced, so "if x > 1 {" can become "if 1 {".
    if (!open || *open <= i + 1) return std::nullopt;
    static const std::vector<std::string> values = {"1", "0", "\"sim\"", "2.5"};
    return replaceTokens(t, "condição trocada por um valor", i + 1, *open - 1, rng.pick(values));
}

std::optional<Mutation> iterableToValue(const Tokens& t, Rng& rng) {
    std::vector<std::size_t> sites;
    // Only "for <one token> in" matches, so a loop with more than one token before "in" is not a
    // site. The site recorded is the index of "in".
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (t.at(i).text == "for" && t.is(i + 2, "in")) sites.push_back(i + 2);
    }
    if (sites.empty()) return std::nullopt;
    const std::size_t in = rng.pick(sites);
    const std::optional<std::size_t> open = blockOfLine(t, in);
    if (!open || *open <= in + 1) return std::nullopt;
    static const std::vector<std::string> values = {"3", "\"abc\"", "2.5", "true"};
    // The whole iterable is replaced. For example, "for x in items {" can become "for x in 3 {".
    return replaceTokens(t, "laço sobre um valor", in + 1, *open - 1, rng.pick(values));
}

// "[" right after a value (no blank between), not a type argument list.
std::vector<std::size_t> indexSites(const Tokens& t) {
    return tokensWhere(t, [&](std::size_t i) {
        const Tok& k = t.at(i);
        // Empty brackets (match == i + 1) are excluded, because there is no index to replace.
        if (k.text != "[" || k.kind != Kind::Op || i == 0 || k.match <= static_cast<int>(i) + 1) return false;
        const Tok& prev = t.at(i - 1);
        if (prev.end() != k.offset) return false;
        // A word starting with A-Z is not taken as a value. A "]" followed by "(" is excluded too.
        const bool value = (prev.kind == Kind::Word && !(prev.text.front() >= 'A' && prev.text.front() <= 'Z')) ||
                           prev.text == ")" || prev.text == "]";
        return value && !t.is(static_cast<std::size_t>(k.match) + 1, "(");
    });
}

std::optional<Mutation> indexWithOther(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> sites = indexSites(t);
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    static const std::vector<std::string> values = {"\"k\"", "1.5", "true", "-1"};
    // Replaces only what lies between the brackets. For example, xs[i] can become xs["k"].
    return replaceTokens(t, "índice de outro tipo", i + 1, static_cast<std::size_t>(t.at(i).match) - 1,
                         rng.pick(values));
}

// References that are plain values: not called, indexed or followed by a member.
std::vector<std::size_t> valueReferences(const Tokens& t) {
    std::vector<std::size_t> out;
    for (std::size_t i : t.references()) {
        if (t.is(i + 1, "(") || t.is(i + 1, "[") || t.is(i + 1, ".")) continue;
        // A name right after ":", "->" or "]" stands where a type is written, so it is skipped.
        if (i > 0 && (t.at(i - 1).text == ":" || t.at(i - 1).text == "->" || t.at(i - 1).text == "]")) continue;
        out.push_back(i);
    }
    return out;
}

std::optional<Mutation> indexNonIndexable(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> sites = valueReferences(t);
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    // For example, a plain reference x becomes x[0].
    const std::string with = std::string(t.at(i).text) + "[0]";
    return replaceTokens(t, "índice num valor", i, i, with);
}

std::optional<Mutation> callNonFunction(const Tokens& t, Rng& rng) {
    std::vector<std::size_t> sites = valueReferences(t);
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Number and string literal tokens are added as sites too. For example, 5 can become 5()
        // or 5(1).
        if (t.at(i).kind == Kind::Number || t.at(i).kind == Kind::String) sites.push_back(i);
    }
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    const std::string with = std::string(t.at(i).text) + (rng.below(2) == 0 ? "()" : "(1)");
    return replaceTokens(t, "chamada de algo que não é função", i, i, with);
}

std::optional<Mutation> negate(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> sites = tokensWhere(t, [&](std::size_t i) {
        if (i == 0) return false;
        const Tok& k = t.at(i);
        const bool operand = k.kind == Kind::Word || k.kind == Kind::Number || k.kind == Kind::String ||
                             k.text == "true" || k.text == "false";
        const std::string_view prev = t.at(i - 1).text;
        // An operand qualifies only right after a token that starts an expression or an operand
        // position. Names followed by ":" are excluded. For example, "return x" can become "return
        // -x" or "return !x".
        const bool starts = prev == "(" || prev == "," || prev == "=" || prev == "return" || prev == "if" ||
                            prev == "while" || prev == "+=" || prev == "==";
        return operand && starts && !inHeaderLine(t, i) && !t.is(i + 1, ":");
    });
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    const std::string with = (rng.below(2) == 0 ? "!" : "-") + std::string(t.at(i).text);
    return replaceTokens(t, "negação", i, i, with);
}

std::optional<Mutation> wrapInCall(const Tokens& t, Rng& rng) {
    const std::vector<Call> calls = callsWithArgs(t, 1);
    if (calls.empty()) return std::nullopt;
    const Call& call = rng.pick(calls);
    const auto [first, last] = rng.pick(call.args);
    static const std::vector<std::string> wrappers = {"len", "print"};
    // Wraps one whole argument. For example, f(a, b) can become f(a, len(b)).
    const std::string with = rng.pick(wrappers) + "(" + std::string(spanText(t, first, last)) + ")";
    return replaceTokens(t, "argumento passado por outra função", first, last, with);
}

std::optional<Mutation> memberOfValue(const Tokens& t, Rng& rng) {
    std::vector<std::size_t> sites = valueReferences(t);
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Numbers directly before "]" are left out, so an index such as xs[0] is not chosen.
        if (t.at(i).kind == Kind::Number && !inHeaderLine(t, i) && !t.is(i + 1, "]")) sites.push_back(i);
    }
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    static const std::vector<std::string> members = {".value", ".has", ".ok", ".error", ".x", ".nome", ".len"};
    const std::string with = std::string(t.at(i).text) + rng.pick(members);
    return replaceTokens(t, "membro de um valor", i, i, with);
}

std::optional<Mutation> swapType(const Tokens& t, Rng& rng) {
    static const std::vector<std::string> types = {"int", "float", "string", "bool", "any"};
    const std::vector<std::size_t> sites = tokensWhere(t, [&](std::size_t i) {
        // Every token whose text is one of these type names is a site, wherever it stands. The
        // replacement is forced to differ from the original, in the same way as changeOperator.
        return std::find(types.begin(), types.end(), t.at(i).text) != types.end();
    });
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    std::string with = rng.pick(types);
    if (with == t.at(i).text) with = with == "string" ? "int" : "string";
    return replaceTokens(t, "outro tipo", i, i, with);
}

std::optional<Mutation> swapReferences(const Tokens& t, Rng& rng) {
    // Names of values: not in a type (after ":", "->" or "]"), not a built-in type.
    std::vector<std::size_t> sites;
    for (std::size_t i : t.references()) {
        const std::string_view prev = i > 0 ? t.at(i - 1).text : "";
        const std::string_view name = t.at(i).text;
        if (prev == ":" || prev == "->" || prev == "]") continue;
        if (name == "int" || name == "float" || name == "string" || name == "bool" || name == "any") continue;
        sites.push_back(i);
    }
    if (sites.size() < 2) return std::nullopt;
    const std::size_t k = rng.below(sites.size());
    // A name used nearby, so that it is most likely in scope.
    std::vector<std::size_t> near;
    // The window covers up to 8 sites on each side of k. For example, k = 3 scans sites 0 through
    // 11, keeping only names whose text differs from the chosen one.
    for (std::size_t j = k >= 8 ? k - 8 : 0; j < std::min(sites.size(), k + 9); ++j) {
        if (t.at(sites[j]).text != t.at(sites[k]).text) near.push_back(sites[j]);
    }
    if (near.empty()) return std::nullopt;
    const std::size_t i = sites[k];
    const std::string with(t.at(rng.pick(near)).text);
    return replaceTokens(t, "outro nome no lugar", i, i, with);
}

std::optional<Mutation> dropSelf(const Tokens& t, Rng& rng) {
    const std::vector<std::size_t> sites =
        tokensWhere(t, [&](std::size_t i) { return t.at(i).text == "self" && t.is(i + 1, "."); });
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    // Removes both the "self" and the "." tokens. For example, self.count becomes count.
    return replaceTokens(t, "self. omitido", i, i + 1, "");
}

std::optional<Mutation> callWithoutParentheses(const Tokens& t, Rng& rng) {
    std::vector<Call> calls;
    for (Call& call : t.calls()) {
        // Only calls whose "(" directly follows a word are kept. call.open - 1 assumes "(" is
        // never the first token.
        if (t.at(call.open - 1).kind == Kind::Word) calls.push_back(std::move(call));
    }
    if (calls.empty()) return std::nullopt;
    const Call& call = rng.pick(calls);
    // Removes "(" through its matching ")". For example, f(x) becomes f.
    return replaceTokens(t, "função sem chamada", call.open, static_cast<std::size_t>(t.at(call.open).match), "");
}

std::optional<Mutation> changeAssignment(const Tokens& t, Rng& rng) {
    static const std::vector<std::string> ops = {"=", "+=", "-=", "*=", "/="};
    const std::vector<std::size_t> sites = tokensWhere(t, [&](std::size_t i) {
        if (std::find(ops.begin(), ops.end(), t.at(i).text) == ops.end()) return false;
        const std::string_view head = t.at(t.firstOnLine(i)).text;
        // Lines starting with let or const are skipped, so declarations keep their "=".
        return head != "let" && head != "const";
    });
    if (sites.empty()) return std::nullopt;
    const std::size_t i = rng.pick(sites);
    std::string with = rng.pick(ops);
    if (with == t.at(i).text) with = with == "=" ? "-=" : "=";
    return replaceTokens(t, "outra atribuição", i, i, with);
}

}  // namespace

// These names become the operatorName that mutateOnce sets and that reports list for each mutant.
std::vector<NamedOperator> expressionOperators() {
    return {
        {"literal", swapLiteral},
        {"argumento+", addArgument},
        {"argumento-", dropArgument},
        {"argumentos", swapArguments},
        {"digitação", typo},
        {"operador", changeOperator},
        {"condição", conditionToValue},
        {"laço", iterableToValue},
        {"índice", indexWithOther},
        {"índice-valor", indexNonIndexable},
        {"chamada-valor", callNonFunction},
        {"negação", negate},
        {"envolver", wrapInCall},
        {"membro", memberOfValue},
        {"tipo", swapType},
        {"nome", swapReferences},
        {"self", dropSelf},
        {"sem-chamada", callWithoutParentheses},
        {"atribuição", changeAssignment},
    };
}

}  // namespace oracle
