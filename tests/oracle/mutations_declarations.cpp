// Mutations that add declarations: records that hold themselves (directly, through an
// array, a list or a map), names Go would write alike, functions whose end Go may not
// see as terminating, constants that overflow or divide by zero, methods named like
// fields, locals named like parameters.
#include <algorithm>

#include "oracle/mutation.h"

namespace oracle {
namespace {

using Tokens = SourceTokens;

// Declarations added at the end of the file; each is fine or wrong for Go by itself.
const std::vector<std::string>& declarations() {
    static const std::vector<std::string> all = {
        "struct OracleLaco {\n    proximo: OracleLaco\n}",
        "struct OracleNo {\n    filhos: []OracleNo\n}",
        "struct OracleArr {\n    par: [2]OracleArr\n}",
        "struct OracleMapa {\n    m: map[string]OracleMapa\n}",
        "struct OracleA {\n    b: OracleB\n}\nstruct OracleB {\n    a: OracleA\n}",
        "class OracleClasse {\n    c: OracleClasse\n}",
        "class OracleLista {\n    c: []OracleLista\n    n: int\n}",
        "struct OracleDup {\n    nome: string\n    Nome: int\n}",
        "fn oracleDup() -> int {\n    return 1\n}\nfn OracleDup() -> int {\n    return 2\n}",
        "pub fn oracleDois() -> int {\n    return 1\n}\nfn OracleDois() -> int {\n    return 2\n}",
        "const ORACLE_GRANDE = 9223372036854775807 + 1",
        "const ORACLE_DIV = 1 / 0",
        "const ORACLE_F = 7 / 2.0",
        "const ORACLE_TEXTO = \"a\" + \"b\"",
        "const ORACLE_MISTO = \"a\" + 1",
        "fn oracleSempre() -> int {\n    while true {\n    }\n}",
        "fn oracleLaco() -> int {\n    while true {\n        return 1\n    }\n}",
        "fn oracleSe(x: int) -> int {\n    if x > 0 {\n        return 1\n    } else {\n        return 2\n    }\n}",
        "fn oracleSenaoSe(x: int) -> int {\n    if x > 0 {\n        return 1\n    } else if x < 0 {\n        return 2\n    }\n}",
        "fn oraclePara(xs: []int) -> int {\n    for x in xs {\n        return x\n    }\n}",
        "fn oracleParam(x: int) {\n    let x = 2\n    print(x)\n}",
        "fn oracleSombra(x: int) {\n    if x > 0 {\n        let x = 2\n        print(x)\n    }\n}",
        "fn oracleAtribui() {\n    let n = 0\n    n = 1\n}",
        "fn oracleSoma() {\n    let n = 0\n    n += 1\n}",
        "fn oracleByte(s: string) -> string {\n    return s[0]\n}",
        "fn oracleTexto(s: string) {\n    s[0] = \"a\"\n}",
        "fn oracleLen() -> int {\n    let xs: [3]int = [1, 2, 3]\n    return xs[3]\n}",
        "fn oracleMapa() -> int {\n    let m = {\"a\": 1}\n    return m[\"a\"]\n}",
        "fn oracleMapaConv() -> int {\n    let m = {\"a\": 1}\n    return len(m) + m[\"a\"]\n}",
        "fn oracleFloat() -> float {\n    let n = 2\n    return n\n}",
        "fn oracleConst() -> float {\n    return 2\n}",
        "fn oracleInt() -> int {\n    return 2.0\n}",
        "fn oracleIntDiv() -> int {\n    return 8 / 2.0\n}",
        "fn oracleCompara(a: [2]int, b: [2]int) -> bool {\n    return a == b\n}",
        "fn oracleListas(a: []int, b: []int) -> bool {\n    return a == b\n}",
        "fn oracleMapas(a: map[string]int, b: map[string]int) -> bool {\n    return a == b\n}",
        "fn oracleAny(a: any, b: any) -> bool {\n    return a == b\n}",
        "fn oracleAnyMais(a: any) -> any {\n    return a + 1\n}",
        "fn oracleResto(a: float) -> float {\n    return a % 2.0\n}",
        "fn oracleNeg() -> bool {\n    return !1\n}",
        "fn oracleVazio() -> string {\n    return \"\" + 1\n}",
        "fn oracleEnum(xs: []int) -> int {\n    let total = 0\n    for x in xs {\n        total += x\n    }\n    return total\n}",
        "fn oracleSoLe(xs: []int) {\n    for x in xs {\n    }\n}",
        "fn oracleOpt() -> Option[int] {\n    return Some[int](2.0)\n}",
        "fn oracleRes() -> Result[string] {\n    return Ok[string](1)\n}",
    };
    return all;
}

std::optional<Mutation> addDeclaration(const Tokens& t, Rng& rng) {
    const std::string& declaration = rng.pick(declarations());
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
    return {
        {"declaração", addDeclaration},
        {"método-campo", methodNamedLikeField},
    };
}

}  // namespace oracle
