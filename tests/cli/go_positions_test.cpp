// Wrong programs, caught by velora's type pass or failing while they run: what build,
// run and test print must name the .vel file and line that caused it, never the
// generated Go.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "platform/process.h"
#include "support/files.h"
#include "support/text.h"

namespace {

// A wrong program as the body of a function `f` (no parameters, no result) with the
// declarations it needs before it. `line` is the line of the fault, counted from the
// first line of `declarations`; `message` is what follows the path and line there (for
// a mistake velora reports: ":column: E003 ..."), or the panic line (for a failure at
// run time, whose trace must show the line).
struct WrongProgram {
    const char* name;
    std::string declarations;
    std::string body;
    int line;
    std::string message;
    bool atRunTime;
};

const std::vector<WrongProgram> kPrograms = {
    {"a string where an int is expected",
     "fn dobro(n: int) -> int {\n    return n * 2\n}\n", "    let x = \"a\"\n\n    print(dobro(x))\n", 7,
     ":17: E003 tipo incompatível no argumento 1 de dobro: esperado int, recebido string", false},
    {"arithmetic on a map value", "", "    let m = {\"a\": 1}\n    // soma\n    print(m[\"a\"] + 1)\n", 4,
     ":11: E003 operação inválida: any + int", false},
    {"a missing return", "fn sinal(x: int) -> int {\n    if x > 0 {\n        return 1\n    }\n\n}\n",
     "    print(sinal(1))\n", 1, ":4: E003 retorno ausente ao fim da função sinal", false},
    {"a wrong return type", "fn nome() -> int {\n\n    return \"a\"\n}\n", "    print(nome())\n", 3,
     ":12: E003 tipo incompatível: esperado int, recebido string", false},
    {"an unused variable", "", "    print(1)\n\n    let y = 3\n", 4, ":9: E003 variável declarada e não usada: y", false},
    {"an index out of range", "", "    let xs = [1, 2]\n    let i = 5\n    print(xs[i])\n", 4,
     "panic: runtime error: index out of range [5] with length 2", true},
    {"a failed assert", "", "    print(\"antes\")\n    assert(1 == 2, \"falhou\")\n", 3, "panic: falhou", true},
    {"a write to a nil map", "struct Caixa {\n    itens: map[string]int\n}\n",
     "    let c = Caixa()\n\n    c.itens[\"a\"] = 1\n", 7, "panic: assignment to entry in nil map", true},
};

// The program's text with `f` and the lines before the declarations.
std::string programText(const WrongProgram& p, const std::string& header) {
    return header + p.declarations + "fn f() {\n" + p.body + "}\n";
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::string_view line : support::split(text, '\n')) lines.emplace_back(line);
    return lines;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& wanted) {
    for (const std::string& line : lines) {
        if (line == wanted) return true;
    }
    return false;
}

// A frame of a panic trace: "\t<file>:<line> +0x1f" (the offset varies with Go; an
// inlined frame has none).
bool hasFrameAt(const std::vector<std::string>& lines, const std::string& position) {
    const std::regex frame("\t" + std::regex_replace(position, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                           R"(( \+0x[0-9a-f]+)?)");
    for (const std::string& line : lines) {
        if (std::regex_match(line, frame)) return true;
    }
    return false;
}

void expectAtLine(const clitest::Outcome& outcome, const WrongProgram& p, const std::string& file, int line,
                  const std::string& where) {
    const std::string all = outcome.out + outcome.err;
    const std::vector<std::string> lines = linesOf(all);
    const std::string position = file + ":" + std::to_string(line);
    EXPECT_NE(outcome.status, 0) << p.name << where;
    if (p.atRunTime) {
        EXPECT_TRUE(hasLine(lines, p.message)) << p.name << where << "\n" << all;
        EXPECT_TRUE(hasFrameAt(lines, position)) << p.name << where << "\n" << all;
    } else {
        EXPECT_NE(all.find(position + p.message + "\n"), std::string::npos) << p.name << where << "\n" << all;
    }
    EXPECT_FALSE(std::regex_search(all, std::regex(R"(source[0-9]+\.go)"))) << p.name << where << "\n" << all;
}

class GoPositions : public testing::Test {
protected:
    void SetUp() override {
        if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
    }
};

TEST_F(GoPositions, EntryFile) {
    for (const WrongProgram& p : kPrograms) {
        support::TempDir project("velora-cli-");
        const std::string main = project.path() + "/main.vel";
        support::writeFile(main, programText(p, "fn main() {\n    f()\n}\n"));
        expectAtLine(clitest::velora({"run"}, project.path()), p, main, p.line + 3, " (entry)");
    }
}

TEST_F(GoPositions, ModuleFile) {
    for (const WrongProgram& p : kPrograms) {
        support::TempDir project("velora-cli-");
        support::makeDirs(project.path() + "/src/util");
        const std::string module = project.path() + "/src/util/util.vel";
        std::string text = programText(p, "module util\n\n");
        text.replace(text.find("fn f()"), 6, "pub fn f()");
        support::writeFile(module, text);
        support::writeFile(project.path() + "/main.vel", "import app.util\n\nfn main() {\n    util.f()\n}\n");
        expectAtLine(clitest::velora({"run"}, project.path()), p, module, p.line + 2, " (module)");
    }
}

TEST_F(GoPositions, TestFile) {
    for (const WrongProgram& p : kPrograms) {
        support::TempDir project("velora-cli-");
        support::writeFile(project.path() + "/main.vel", "fn main() {}\n");
        support::makeDirs(project.path() + "/tests");
        const std::string test = project.path() + "/tests/falha_test.vel";
        support::writeFile(test, programText(p, "fn main() {\n    f()\n}\n"));
        expectAtLine(clitest::velora({"test"}, project.path()), p, test, p.line + 3, " (test)");
    }
}

}  // namespace
