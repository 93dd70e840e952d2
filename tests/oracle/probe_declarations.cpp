// Declarations that probe one rule of Go each, added whole to a program by the
// "declaração" mutation. Some are fine for Go and some are not; the oracle does not
// need to know which: Go's verdict on the translation is the answer. Every name starts
// with Oracle or oracle so that it clashes with no name of the programs.
#include "oracle/probes.h"

namespace oracle {

// Returns the same function-local static vector on every call. It is built once, on the first
// call, and lives until the program ends, so callers may keep the reference. Each element is one
// complete source fragment, with "\n" line breaks and four-space indentation. Some fragments hold
// several declarations, such as a type and the function that uses it, so the whole entry is added
// as one unit.
const std::vector<std::string>& probeDeclarations() {
    // Adjacent string literals with no comma between them join into a single element. A comma
    // added inside a multi-line entry would split a probe into broken halves, and a comma missing
    // between two entries would merge them. Entries inside one group often differ in a single
    // token, for example only the case of a first letter or "2.0" against "2.5".
    static const std::vector<std::string> all = {
        // Records that hold themselves, directly or through other types.
        "struct OracleLaco {\n    proximo: OracleLaco\n}",
        "struct OracleNo {\n    filhos: []OracleNo\n}",
        "struct OracleArr {\n    par: [2]OracleArr\n}",
        "struct OracleMapa {\n    m: map[string]OracleMapa\n}",
        "struct OracleA {\n    b: OracleB\n}\nstruct OracleB {\n    a: OracleA\n}",
        "class OracleClasse {\n    c: OracleClasse\n}",
        "class OracleLista {\n    c: []OracleLista\n    n: int\n}",
        "struct OracleZero {\n    z: [0]OracleZero\n}",
        // Names Go writes alike.
        "struct OracleDup {\n    nome: string\n    Nome: int\n}",
        "fn oracleDup() -> int {\n    return 1\n}\nfn OracleDup() -> int {\n    return 2\n}",
        "pub fn oracleDois() -> int {\n    return 1\n}\nfn OracleDois() -> int {\n    return 2\n}",
        "class OracleCampoMetodo {\n    valor: int\n    fn Valor() -> int {\n        return 1\n    }\n}",
        "class OracleMetodos {\n    n: int\n    fn ler() -> int {\n        return 1\n    }\n    fn Ler() -> int {\n"
        "        return 2\n    }\n}",
        "enum OracleCorA { Azul, Verde }\nenum OracleCorB { Azul, Roxo }",
        "struct OracleTipo {\n    type: int\n}",
        "fn oracleNil(nil: int) -> int {\n    return nil\n}",
        "fn oracleLenNome(len: int) -> int {\n    return len\n}",
        "fn oraclePrintNome() {\n    let fmt = 1\n    print(fmt)\n}",
        // Constants.
        "const ORACLE_GRANDE = 9223372036854775807 + 1",
        "const ORACLE_MAXIMO = 9223372036854775807",
        "const ORACLE_DIV = 1 / 0",
        "const ORACLE_F = 7 / 2.0",
        "const ORACLE_TEXTO = \"a\" + \"b\"",
        "const ORACLE_MISTO = \"a\" + 1",
        "const ORACLE_BOOL = 1 < 2",
        "const ORACLE_NEG = -9223372036854775808",
        "const ORACLE_METADE = 1 / 2\nfn oracleMetade() -> float {\n    return ORACLE_METADE\n}",
        "const ORACLE_REAL = 2.5\nfn oracleReal() -> int {\n    return ORACLE_REAL\n}",
        "const ORACLE_DOIS = 2.0\nfn oracleDoisInt() -> int {\n    return ORACLE_DOIS\n}",
        "const ORACLE_N = 3\nfn oracleN() -> float {\n    return ORACLE_N\n}",
        "const ORACLE_S = \"s\"\nfn oracleS() -> int {\n    return ORACLE_S\n}",
        // Ends of functions: Go's terminating statements.
        "fn oracleSempre() -> int {\n    while true {\n    }\n}",
        "fn oracleLaco() -> int {\n    while true {\n        return 1\n    }\n}",
        "fn oracleLacoBreak() -> int {\n    while true {\n        break\n    }\n}",
        "fn oracleSe(x: int) -> int {\n    if x > 0 {\n        return 1\n    } else {\n        return 2\n    }\n}",
        "fn oracleSenaoSe(x: int) -> int {\n    if x > 0 {\n        return 1\n    } else if x < 0 {\n        return 2\n"
        "    }\n}",
        "fn oracleSenaoSeSenao(x: int) -> int {\n    if x > 0 {\n        return 1\n    } else if x < 0 {\n"
        "        return 2\n    } else {\n        return 3\n    }\n}",
        "fn oraclePara(xs: []int) -> int {\n    for x in xs {\n        return x\n    }\n}",
        "fn oracleDepois() -> int {\n    return 1\n    print(2)\n}",
        "fn oracleVazioRetorno() -> int {\n}",
        // Scopes and unused locals.
        "fn oracleParam(x: int) {\n    let x = 2\n    print(x)\n}",
        "fn oracleSombra(x: int) {\n    if x > 0 {\n        let x = 2\n        print(x)\n    }\n}",
        "fn oracleAtribui() {\n    let n = 0\n    n = 1\n}",
        "fn oracleSoma() {\n    let n = 0\n    n += 1\n}",
        "fn oracleSoLe(xs: []int) {\n    for x in xs {\n    }\n}",
        "fn oracleLeEmBloco() {\n    let n = 0\n    if true {\n        n = 2\n    }\n}",
        "fn oracleUsaNoWhile() {\n    let n = 0\n    while n < 3 {\n        n += 1\n    }\n}",
        "fn oracleConstLocal() {\n    const K = 1\n}",
        // Strings, indexes, lengths.
        "fn oracleByte(s: string) -> string {\n    return s[0]\n}",
        "fn oracleByteInt(s: string) -> int {\n    return s[0]\n}",
        "fn oracleTexto(s: string) {\n    s[0] = \"a\"\n}",
        "fn oracleRunas(s: string) -> string {\n    let r = \"\"\n    for c in s {\n        r += c\n    }\n    return r\n}",
        "fn oracleRunasInt(s: string) -> int {\n    let n = 0\n    for c in s {\n        n += c\n    }\n    return n\n}",
        "fn oracleLen() -> int {\n    let xs: [3]int = [1, 2, 3]\n    return xs[3]\n}",
        "fn oracleLenNeg() -> int {\n    let xs = [1, 2, 3]\n    return xs[-1]\n}",
        "fn oracleArrayMais() -> int {\n    let xs: [2]int = [1, 2, 3]\n    return xs[0]\n}",
        "fn oracleArrayMenos() -> int {\n    let xs: [3]int = [1, 2]\n    return xs[0]\n}",
        "fn oracleLenConst() -> int {\n    let xs: [3]int = [1, 2, 3]\n    let i = 5\n    return xs[i]\n}",
        "fn oracleLenTexto() -> int {\n    return len(\"abc\")\n}",
        "fn oracleLenInt() -> int {\n    return len(3)\n}",
        "fn oracleLenAny(a: any) -> int {\n    return len(a)\n}",
        "fn oracleLenMapa(m: map[string]int) -> int {\n    return len(m)\n}",
        "fn oracleFatia(xs: []int) -> []int {\n    return xs[1]\n}",
        "fn oracleTextoIndice(s: string) -> string {\n    return s[\"a\"]\n}",
        "fn oracleIndiceFloat(xs: []int) -> int {\n    return xs[1.0]\n}",
        "fn oracleIndiceFloat2(xs: []int) -> int {\n    return xs[1.5]\n}",
        "fn oracleLiteralIndice() -> int {\n    return [1, 2, 3][1]\n}",
        "fn oracleLiteralFora() -> int {\n    return [1, 2, 3][5]\n}",
        "fn oracleTextoFora() -> string {\n    let s = \"abc\"[7]\n    return \"\"\n}",
        // Maps.
        "fn oracleMapa() -> int {\n    let m = {\"a\": 1}\n    return m[\"a\"]\n}",
        "fn oracleMapaAny() -> any {\n    let m = {\"a\": 1}\n    return m[\"a\"]\n}",
        "fn oracleMapaMais() -> int {\n    let m = {\"a\": 1}\n    return len(m) + m[\"a\"]\n}",
        "fn oracleMapaTipado() -> int {\n    let m: map[string]int = {\"a\": 1}\n    return m[\"a\"]\n}",
        "fn oracleMapaChaveInt(m: map[int]string) -> string {\n    return m[\"x\"]\n}",
        "fn oracleMapaChaveLista(m: map[[]int]int) -> int {\n    return len(m)\n}",
        "fn oracleMapaDup() -> int {\n    let m = {\"a\": 1, \"a\": 2}\n    return len(m)\n}",
        "fn oracleMapaVazio() -> int {\n    let m = {}\n    m[\"a\"] = 1\n    return len(m)\n}",
        "fn oracleMapaVazioTipo() -> int {\n    let m: map[string]int = {}\n    return len(m)\n}",
        // Comparisons.
        "fn oracleCompara(a: [2]int, b: [2]int) -> bool {\n    return a == b\n}",
        "fn oracleListas(a: []int, b: []int) -> bool {\n    return a == b\n}",
        "fn oracleMapas(a: map[string]int, b: map[string]int) -> bool {\n    return a == b\n}",
        "fn oracleAny(a: any, b: any) -> bool {\n    return a == b\n}",
        "fn oracleAnyInt(a: any) -> bool {\n    return a == 1\n}",
        "fn oracleAnyMenor(a: any) -> bool {\n    return a < 1\n}",
        "fn oracleAnyMais(a: any) -> any {\n    return a + 1\n}",
        "fn oracleAnyNeg(a: any) -> bool {\n    return !a\n}",
        "fn oracleAnySe(a: any) {\n    if a {\n        print(1)\n    }\n}",
        "fn oracleAnyPara(a: any) {\n    for x in a {\n        print(x)\n    }\n}",
        "fn oracleAnyIndice(a: any) -> any {\n    return a[0]\n}",
        "fn oracleAnyCampo(a: any) -> any {\n    return a.x\n}",
        "fn oracleAnyInt2(a: any) -> int {\n    return a\n}",
        "fn oracleBoolMenor(a: bool, b: bool) -> bool {\n    return a < b\n}",
        "fn oracleTextoMenor(a: string, b: string) -> bool {\n    return a < b\n}",
        "fn oracleMisto(a: int, b: float) -> bool {\n    return a < b\n}",
        "fn oracleMistoConst(b: float) -> bool {\n    return 1 < b\n}",
        "fn oracleMistoConst2(a: int) -> bool {\n    return a < 1.5\n}",
        "fn oracleMistoConst3(a: int) -> bool {\n    return a < 2.0\n}",
        "struct OracleP {\n    x: int\n}\nfn oracleStructIgual(a: OracleP, b: OracleP) -> bool {\n    return a == b\n}",
        "struct OracleQ {\n    xs: []int\n}\nfn oracleStructLista(a: OracleQ, b: OracleQ) -> bool {\n    return a == b\n}",
        "struct OracleR {\n    m: any\n}\nfn oracleStructAny(a: OracleR, b: OracleR) -> bool {\n    return a == b\n}",
        "class OracleK {\n    xs: []int\n}\nfn oracleClasseIgual(a: OracleK, b: OracleK) -> bool {\n    return a == b\n}",
        "struct OracleT {\n    x: int\n}\nstruct OracleU {\n    x: int\n}\nfn oracleStructs(a: OracleT, b: OracleU) -> bool {\n"
        "    return a == b\n}",
        "fn oracleOptIgual(a: Option[int], b: Option[int]) -> bool {\n    return a == b\n}",
        // Operators.
        "fn oracleResto(a: float) -> float {\n    return a % 2.0\n}",
        "fn oracleRestoConst() -> float {\n    return 5.0 % 2.0\n}",
        "fn oracleDivZero(a: float) -> float {\n    return a / 0.0\n}",
        "fn oracleDivZeroInt(a: int) -> int {\n    return a / 0\n}",
        "fn oracleRestoZero(a: int) -> int {\n    return a % 0\n}",
        "fn oracleDivZeroVar(a: int) -> int {\n    let z = 0\n    return a / z\n}",
        "fn oracleNeg() -> bool {\n    return !1\n}",
        "fn oracleNegTexto() -> string {\n    return -\"a\"\n}",
        "fn oracleNegBool() -> bool {\n    return -true\n}",
        "fn oracleVazio() -> string {\n    return \"\" + 1\n}",
        "fn oracleTextoVezes() -> string {\n    return \"a\" * 2\n}",
        "fn oracleTextoMenos(s: string) {\n    let t = s\n    t -= \"a\"\n    print(t)\n}",
        "fn oracleTextoMais(s: string) -> string {\n    let t = s\n    t += \"a\"\n    return t\n}",
        "fn oracleBoolMais(a: bool) -> bool {\n    return a + a\n}",
        "fn oracleBoolVezes(a: bool) {\n    let b = a\n    b *= true\n    print(b)\n}",
        "fn oracleE(a: int) -> bool {\n    return a && true\n}",
        "fn oracleOu(a: bool) -> bool {\n    return a || 1\n}",
        "fn oracleFloatInt(a: float) -> int {\n    return a * 2\n}",
        "fn oracleIntFloat(a: int) -> float {\n    return a * 2.5\n}",
        "fn oracleIntFloat2(a: int) -> int {\n    return a * 2.0\n}",
        "fn oracleConstOverflow() -> int {\n    return 9223372036854775807 * 2\n}",
        "fn oracleConstFloat() -> int {\n    return 1e3\n}",
        "fn oracleListaMais(a: []int) -> []int {\n    return a + a\n}",
        "fn oracleTextoIgualInt(s: string) -> bool {\n    return s == 1\n}",
        // Returns of the wrong type.
        "fn oracleFloat() -> float {\n    let n = 2\n    return n\n}",
        "fn oracleConst() -> float {\n    return 2\n}",
        "fn oracleInt() -> int {\n    return 2.0\n}",
        "fn oracleIntDiv() -> int {\n    return 8 / 2.0\n}",
        "fn oracleIntDiv2() -> int {\n    return 7 / 2.0\n}",
        "fn oracleFloatDiv() -> float {\n    return 7 / 2\n}",
        "fn oracleAnyRet() -> any {\n    return [1, 2]\n}",
        "fn oracleListaRet() -> []float {\n    return [1, 2]\n}",
        "fn oracleListaRet2() -> []int {\n    return [1.5]\n}",
        "fn oracleListaRet3() -> []int {\n    return []\n}",
        "fn oracleListaMista() -> []int {\n    return [1, \"a\"]\n}",
        "fn oracleArrayRet() -> [2]int {\n    return [1, 2]\n}",
        "fn oracleArrayLista() -> []int {\n    let a: [2]int = [1, 2]\n    return a\n}",
        "fn oracleMapaRet() -> map[string]int {\n    return {\"a\": 1}\n}",
        "fn oracleMapaRetAny() -> map[string]any {\n    return {\"a\": 1}\n}",
        "fn oracleSemValor() {\n    return 1\n}",
        "fn oracleSemRetorno() -> int {\n    return\n}",
        // Option and Result.
        "fn oracleOpt() -> Option[int] {\n    return Some[int](2.0)\n}",
        "fn oracleOpt2() -> Option[int] {\n    return Some[int](2.5)\n}",
        "fn oracleOpt3() -> Option[float] {\n    return Some[int](2)\n}",
        "fn oracleOpt4() -> int {\n    let o = None[int]()\n    return o.value + 1\n}",
        "fn oracleOpt5() -> string {\n    let o = Some[int](1)\n    return o.value\n}",
        "fn oracleOpt6() -> bool {\n    let o = Some[string](\"a\")\n    return o.has && o.value\n}",
        "fn oracleRes() -> Result[string] {\n    return Ok[string](1)\n}",
        "fn oracleRes2() -> Result[int] {\n    return Err[int](1)\n}",
        "fn oracleRes3() -> string {\n    let r = Ok[int](1)\n    return r.error\n}",
        "fn oracleRes4() -> int {\n    let r = Ok[int](1)\n    return r.error\n}",
        "fn oracleRes5() -> bool {\n    let r = Ok[int](1)\n    return r.ok + 1\n}",
        // Generics and interfaces.
        "fn oracleMaior[T](a: T, b: T) -> T {\n    if a > b {\n        return a\n    }\n    return b\n}\n"
        "fn oracleUsaMaior() -> bool {\n    return oracleMaior[bool](true, false)\n}",
        "fn oracleMaiorS[T](a: T, b: T) -> T {\n    if a > b {\n        return a\n    }\n    return b\n}\n"
        "fn oracleUsaMaiorS() -> string {\n    return oracleMaiorS[string](\"a\", \"b\")\n}",
        "fn oracleSoma[T](a: T, b: T) -> T {\n    return a + b\n}\nfn oracleUsaSoma() -> any {\n"
        "    return oracleSoma[any](1, 2)\n}",
        "fn oracleId[T](a: T) -> T {\n    return a\n}\nfn oracleUsaId() -> int {\n    return oracleId[int](2.0)\n}",
        "fn oracleId2[T](a: T) -> T {\n    return a\n}\nfn oracleUsaId2() -> int {\n    return oracleId2[float](2)\n}",
        "interface OracleDiz {\n    fn dizer() -> string\n}\nclass OracleGato {\n    n: int\n    fn dizer() -> int {\n"
        "        return 1\n    }\n}\nfn oracleFala[T: OracleDiz](x: T) -> string {\n    return x.dizer()\n}\n"
        "fn oracleUsaFala() -> string {\n    return oracleFala[OracleGato](OracleGato(1))\n}",
        "interface OracleDiz2 {\n    fn dizer() -> string\n}\nstruct OracleCao {\n    n: int\n}\n"
        "fn oracleFala2[T: OracleDiz2](x: T) -> string {\n    return x.dizer()\n}\n"
        "fn oracleUsaFala2() -> string {\n    return oracleFala2[OracleCao](OracleCao(1))\n}",
        // Records, classes and methods.
        "struct OracleV {\n    x: int\n}\nfn oracleNovo() -> OracleV {\n    return OracleV(1)\n}\nfn oracleAtribCampo() {\n"
        "    oracleNovo().x = 2\n}",
        "class OracleConta {\n    n: int\n    fn somar(d: int) -> int {\n        self.n += d\n        return self.n\n    }\n}\n"
        "fn oracleTemp() -> int {\n    return OracleConta(1).somar(2)\n}",
        "class OracleConta2 {\n    n: int\n    fn somar(d: int) -> int {\n        self.n += d\n        return self.n\n    }\n}\n"
        "fn oracleNoMapa(m: map[string]OracleConta2) -> int {\n    return m[\"a\"].somar(1)\n}",
        "class OracleConta3 {\n    n: int\n    fn somar(d: int) -> int {\n        self.n += d\n        return self.n\n    }\n}\n"
        "fn oracleNaLista(xs: []OracleConta3) -> int {\n    return xs[0].somar(1)\n}",
        "struct OracleW {\n    x: int\n}\nfn oracleCampoMapa(m: map[string]OracleW) {\n    m[\"a\"].x = 1\n}",
        "struct OracleW2 {\n    x: int\n}\nfn oracleCampoLista(xs: []OracleW2) {\n    xs[0].x = 1\n}",
        "struct OracleW3 {\n    x: int\n}\nfn oracleCampoArray() -> int {\n    let xs: [2]OracleW3 = [OracleW3(1), OracleW3(2)]\n"
        "    xs[0].x = 5\n    return xs[0].x\n}",
        "struct OracleY {\n    x: int\n    y: float\n}\nfn oracleConstroi() -> OracleY {\n    return OracleY(1.5, 2)\n}",
        "struct OracleY2 {\n    x: int\n    y: float\n}\nfn oracleConstroi2() -> OracleY2 {\n    return OracleY2(1, 2)\n}",
        "struct OracleY3 {\n    x: int\n    y: float\n}\nfn oracleConstroi3() -> OracleY3 {\n    return OracleY3()\n}",
        "struct OracleY4 {\n    x: int\n    y: float\n}\nfn oracleConstroi4() -> OracleY4 {\n    return OracleY4(1)\n}",
        "class OracleSelf {\n    n: int\n    fn dobrar() {\n        self = OracleSelf(2)\n    }\n}",
        "class OracleSelf2 {\n    n: int\n    fn ler() -> int {\n        return self\n    }\n}",
        "class OracleMet {\n    n: int\n    fn f() -> int {\n        return 1\n    }\n}\nfn oracleMetodoValor() -> int {\n"
        "    let m = OracleMet(1)\n    let f = m.f\n    return f()\n}",
        "class OracleMet2 {\n    n: int\n    fn f() -> int {\n        return 1\n    }\n}\nfn oracleMetodoSemChamar() -> int {\n"
        "    let m = OracleMet2(1)\n    return m.f\n}",
        // Enums.
        "enum OracleCor { A, B }\nfn oracleCorInt(c: OracleCor) -> int {\n    return c\n}",
        "enum OracleCor2 { A, B }\nfn oracleCorMais(c: OracleCor2) -> OracleCor2 {\n    return c + 1\n}",
        "enum OracleCor3 { A, B }\nfn oracleCorConst() -> OracleCor3 {\n    return 1\n}",
        "enum OracleCor4 { A, B }\nfn oracleCorVar() -> OracleCor4 {\n    let n = 1\n    return n\n}",
        "enum OracleCor5 { A, B }\nfn oracleCorIgual(c: OracleCor5) -> bool {\n    return c == 0\n}",
        "enum OracleCor6 { A, B }\nenum OracleCor7 { C, D }\nfn oracleCores(a: OracleCor6, b: OracleCor7) -> bool {\n"
        "    return a == b\n}",
        "enum OracleCor8 { A, B }\nfn oracleCorTexto(c: OracleCor8) -> string {\n    return \"cor \" + c\n}",
        // Built-ins.
        "fn oracleAssert() {\n    assert(1, \"x\")\n}",
        "fn oracleAssert2() {\n    assert(true)\n}",
        "fn oracleAssert3() {\n    assert(true, 1)\n}",
        "fn oracleParalelo(x: int) {\n    print(x)\n}\nfn oracleUsaParalelo() {\n    parallel(oracleParalelo)\n}",
        "fn oracleParalelo2() -> int {\n    return 1\n}\nfn oracleUsaParalelo2() {\n    parallel(oracleParalelo2)\n}",
        "fn oracleParalelo3() {\n    parallel(1)\n}",
        "fn oraclePrintValor() -> int {\n    return print(1)\n}",
        "fn oraclePrintFuncao() {\n    print(oraclePrintFuncao)\n}",
        "fn oracleLenLen() -> int {\n    return len(len(\"a\"))\n}",
        "fn oracleFuncaoValor() -> int {\n    let f = oracleFuncaoValor\n    return f()\n}",
        "fn oracleFuncaoTexto() -> string {\n    return oracleFuncaoTexto\n}",
        // Loops.
        "fn oracleParaInt() -> int {\n    let n = 0\n    for i in 3 {\n        n += i\n    }\n    return n\n}",
        "fn oracleParaMapa(m: map[string]int) -> string {\n    let r = \"\"\n    for k in m {\n        r += k\n    }\n    return r\n}",
        "fn oracleParaMapaInt(m: map[string]int) -> int {\n    let r = 0\n    for k in m {\n        r += k\n    }\n    return r\n}",
        "fn oracleParaArray() -> int {\n    let a: [2]int = [1, 2]\n    let n = 0\n    for x in a {\n        n += x\n    }\n"
        "    return n\n}",
        "fn oracleParaAtribui(xs: []int) {\n    for x in xs {\n        x = 1\n    }\n}",
        "fn oracleWhileInt() {\n    while 1 {\n    }\n}",
        "fn oracleWhileTexto(s: string) {\n    while s {\n    }\n}",
        "fn oracleSeAtribui() -> int {\n    let n = 1\n    if n = 2 {\n        return 1\n    }\n    return 0\n}",
        // Interpolation.
        "fn oracleInterp(n: int) -> string {\n    return f\"{n}\"\n}",
        "fn oracleInterp2() -> string {\n    return f\"{naoDeclarada}\"\n}",
        "fn oracleInterp3(n: int) -> string {\n    return f\"{n} {n}\"\n}",
        "fn oracleInterp4() -> string {\n    return f\"{1}\"\n}",
        "fn oracleInterp5(xs: []int) -> string {\n    return f\"{xs}\"\n}",
        "fn oracleInterp6() -> string {\n    return f\"{oracleInterp6}\"\n}",
        "fn oracleInterp7(n: int) -> int {\n    return f\"{n}\"\n}",
        "fn oracleInterp8(n: int) -> string {\n    return f\"{{n}}\"\n}",
        "fn oracleInterp9(n: int) -> string {\n    return f\"\\{n}\"\n}",
    };
    // The returned reference is const, so callers can read and index the table but cannot reorder
    // or change it.
    return all;
}

}  // namespace oracle
