/*
 * Drives single mutations and provides the helpers that the mutation operators share. mutateOnce
 * lexes the text once into SourceTokens, joins every operator list into one vector, and asks
 * operators to apply until one returns a Mutation. Operators build their edited text and
 * description with replaceTokens, spanText, replaced and describe. They draw replacement literals
 * from small fixed tables, chosen by literal type, through otherLiteral and anyLiteral. All
 * randomness comes from the caller's Rng, so the same seed reproduces the same mutation.
 */
#include "oracle/mutation.h"

namespace oracle {
namespace {

enum class LiteralType { Int, Float, String, Bool, Other };

// The checks run in order: the bool words, then empty, then a leading quote or f", then a leading
// digit. For example, "42" is Int, "3.5" is Float and f"a" is String. A name, or a number written
// with a leading "-", is Other.
LiteralType literalType(std::string_view literal) {
    if (literal == "true" || literal == "false") return LiteralType::Bool;
    if (literal.empty()) return LiteralType::Other;
    if (literal.front() == '"' || literal.substr(0, 2) == "f\"") return LiteralType::String;
    if (literal.front() >= '0' && literal.front() <= '9') {
        return literal.find('.') == std::string_view::npos ? LiteralType::Int : LiteralType::Float;
    }
    return LiteralType::Other;
}

// Both Bool and Other fall to the default and get the bool table.
const std::vector<std::string>& literalsOf(LiteralType type) {
    // 2.0 is a float that Go still takes as an int constant; the last int overflows int64.
    static const std::vector<std::string> ints = {"0", "7", "7", "9223372036854775808"};
    // pick is uniform over the entries, so the doubled "7" above is drawn for half of the int
    // picks.
    static const std::vector<std::string> floats = {"2.5", "2.0", "0.5"};
    static const std::vector<std::string> strings = {"\"x\"", "\"\""};
    static const std::vector<std::string> bools = {"true", "false"};
    switch (type) {
        case LiteralType::Int: return ints;
        case LiteralType::Float: return floats;
        case LiteralType::String: return strings;
        default: return bools;
    }
}

}  // namespace

// Replaces the half-open range [begin, end); when begin equals end it is a pure insertion.
std::string replaced(std::string_view text, std::size_t begin, std::size_t end, std::string_view with) {
    std::string out(text.substr(0, begin));
    out += with;
    out += text.substr(end);
    return out;
}

// An empty side shows as "(nada)". For example, describe("x", 3, "a", "") gives "x (linha 3): a ->
// (nada)".
std::string describe(std::string_view operatorName, int line, std::string_view before, std::string_view after) {
    std::string out(operatorName);
    out += " (linha " + std::to_string(line) + "): ";
    out += before.empty() ? "(nada)" : std::string(before);
    out += " -> ";
    out += after.empty() ? "(nada)" : std::string(after);
    return out;
}

// The type is drawn first and then a literal of that type, so each other type is equally likely
// whatever its table size. A literal classed as Other has all four types as candidates.
std::string otherLiteral(std::string_view literal, Rng& rng) {
    const LiteralType own = literalType(literal);
    std::vector<LiteralType> others;
    for (LiteralType t : {LiteralType::Int, LiteralType::Float, LiteralType::String, LiteralType::Bool}) {
        if (t != own) others.push_back(t);
    }
    return rng.pick(literalsOf(rng.pick(others)));
}

// Unlike otherLiteral, this can return a literal of the same type as the text it replaces.
std::string anyLiteral(Rng& rng) {
    const std::vector<LiteralType> all = {LiteralType::Int, LiteralType::Float, LiteralType::String,
                                          LiteralType::Bool};
    return rng.pick(literalsOf(rng.pick(all)));
}

std::optional<Mutation> mutateOnce(std::string_view text, Rng& rng) {
    // The text is lexed once, and every operator tried below reads the same tokens.
    const std::optional<SourceTokens> tokens = SourceTokens::of(text);
    if (!tokens) return std::nullopt;
    // The concatenation order fixes the index that rng.pick draws. Changing it, or the order
    // inside any list, changes the mutation that every seed produces. An operator listed more than
    // once is picked more often.
    std::vector<NamedOperator> operators = expressionOperators();
    for (const NamedOperator& op : statementOperators()) operators.push_back(op);
    for (const NamedOperator& op : valueOperators()) operators.push_back(op);
    for (const NamedOperator& op : declarationOperators()) operators.push_back(op);
    for (const NamedOperator& op : localOperators()) operators.push_back(op);
    // A few operators picked at random, so that each gets its share; then every one in
    // turn from a random start.
    for (int tries = 0; tries < 8; ++tries) {
        const NamedOperator& op = rng.pick(operators);
        if (std::optional<Mutation> mutation = op.apply(*tokens, rng)) {
            // Operators do not know their own name, so it is set here from the table entry.
            mutation->operatorName = op.name;
            return mutation;
        }
    }
    // The fallback tries each operator exactly once. It can still return nothing when an operator
    // fails only on the site it drew at random, even though another site would have worked.
    const std::size_t first = rng.below(operators.size());
    for (std::size_t k = 0; k < operators.size(); ++k) {
        const NamedOperator& op = operators[(first + k) % operators.size()];
        if (std::optional<Mutation> mutation = op.apply(*tokens, rng)) {
            mutation->operatorName = op.name;
            return mutation;
        }
    }
    return std::nullopt;
}

bool inHeaderLine(const SourceTokens& t, std::size_t i) {
    // Decides by the first token of the line that holds token `i`.
    const std::string_view head = t.at(t.firstOnLine(i)).text;
    return head == "import" || head == "module";
}

std::string_view spanText(const SourceTokens& t, std::size_t first, std::size_t last) {
    // Runs from the first token's offset to the last token's end, so spaces and anything else
    // between the tokens are included.
    return t.text().substr(t.at(first).offset, t.at(last).end() - t.at(first).offset);
}

Mutation replaceTokens(const SourceTokens& t, std::string_view name, std::size_t first, std::size_t last,
                       std::string_view with) {
    // The description uses the line of the first token and the replaced span's original text.
    return {replaced(t.text(), t.at(first).offset, t.at(last).end(), with),
            describe(name, t.at(first).line, spanText(t, first, last), with)};
}

}  // namespace oracle
