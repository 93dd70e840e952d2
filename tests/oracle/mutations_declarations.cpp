// Mutations that add declarations: one of the probes of probe_declarations.cpp at the
// end of the file, or a method named like a field of its class.
#include <algorithm>

#include "oracle/mutation.h"
#include "oracle/probes.h"

namespace oracle {
namespace {

using Tokens = SourceTokens;

std::optional<Mutation> addDeclaration(const Tokens& t, Rng& rng) {
    const std::string& declaration = rng.pick(probeDeclarations());
    std::string text(t.text());
    if (!text.empty() && text.back() != '\n') text += "\n";
    const int line = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 2;
    std::string first = declaration.substr(0, declaration.find('\n'));
    return Mutation{text + "\n" + declaration + "\n", describe("declaração nova", line, "", first + " ...")};
}

std::optional<Mutation> methodNamedLikeField(const Tokens& t, Rng& rng) {
    // (field name, index of the class body's "}")
    std::vector<std::pair<std::string_view, std::size_t>> sites;
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (t.at(i).text != "class" || !t.is(i + 2, "{") || t.at(i + 2).match < 0) continue;
        const std::size_t close = static_cast<std::size_t>(t.at(i + 2).match);
        for (std::size_t j = i + 3; j < close; ++j) {
            if (t.at(j).match > static_cast<int>(j)) {
                j = static_cast<std::size_t>(t.at(j).match);
                continue;
            }
            if (t.at(j).kind == Kind::Word && t.is(j + 1, ":") && t.at(j - 1).kind == Kind::Newline) {
                sites.push_back({t.at(j).text, close});
            }
        }
    }
    if (sites.empty()) return std::nullopt;
    const auto [field, close] = rng.pick(sites);
    std::string name(field);
    if (rng.below(2) == 0 && name.front() >= 'a' && name.front() <= 'z') {
        name.front() = static_cast<char>(name.front() - 'a' + 'A');
    }
    const std::string method = "    fn " + name + "() -> int {\n        return 1\n    }\n";
    const std::size_t at = t.lineStart(t.at(close).offset);
    return Mutation{replaced(t.text(), at, at, method),
                    describe("método com nome de campo", t.at(close).line, "", "fn " + name + "() -> int")};
}

}  // namespace

std::vector<NamedOperator> declarationOperators() {
    // The probes are many and each one is a rule of its own: they get three shares.
    return {
        {"declaração", addDeclaration},
        {"declaração", addDeclaration},
        {"declaração", addDeclaration},
        {"método-campo", methodNamedLikeField},
    };
}

}  // namespace oracle
