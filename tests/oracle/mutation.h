// Mutations of a .vel text for the type oracle: small token-aware changes of the kind
// a programmer makes by mistake (a literal of another type, a missing argument, a
// typo, a dropped return, an operator, a condition or a loop over a number, ...).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "oracle/source_tokens.h"

namespace oracle {

// A small deterministic generator (splitmix64): the same seed gives the same
// mutations on every platform, unlike the distributions of <random>.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // A number in [0, n); n > 0.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    template <typename T>
    const T& pick(const std::vector<T>& items) {
        return items[below(items.size())];
    }

private:
    std::uint64_t state_;
};

struct Mutation {
    std::string text;         // the mutated source
    std::string description;  // what changed, with the line
    std::string_view operatorName = {};  // set by mutateOnce
};

using MutationOperator = std::optional<Mutation> (*)(const SourceTokens&, Rng&);

struct NamedOperator {
    std::string_view name;
    MutationOperator apply;
};

// The operators on expressions, statements, constant values, declarations and locals,
// in a fixed order.
std::vector<NamedOperator> expressionOperators();
std::vector<NamedOperator> statementOperators();
std::vector<NamedOperator> valueOperators();
std::vector<NamedOperator> declarationOperators();
std::vector<NamedOperator> localOperators();

// One mutation of `text` by an operator the generator picks; the next operator is
// tried while the picked one finds no place to apply. Nothing when the text does not
// lex or no operator applies.
std::optional<Mutation> mutateOnce(std::string_view text, Rng& rng);

// Helpers shared by the operators.
std::string replaced(std::string_view text, std::size_t begin, std::size_t end, std::string_view with);
std::string describe(std::string_view operatorName, int line, std::string_view before, std::string_view after);

// Helpers the mutation files share.
template <typename Pred>
std::vector<std::size_t> tokensWhere(const SourceTokens& t, Pred pred) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (pred(i)) out.push_back(i);
    }
    return out;
}
// Whether the token stands on an import or module line.
bool inHeaderLine(const SourceTokens& t, std::size_t i);
// The text of tokens first..last, with what lies between them.
std::string_view spanText(const SourceTokens& t, std::size_t first, std::size_t last);
// The text with tokens first..last replaced by `with`, described as the mutation `name`.
Mutation replaceTokens(const SourceTokens& t, std::string_view name, std::size_t first, std::size_t last,
                       std::string_view with);
// A literal of another type than `literal` (int, float, string or bool).
std::string otherLiteral(std::string_view literal, Rng& rng);
// A literal of any type.
std::string anyLiteral(Rng& rng);

}  // namespace oracle
