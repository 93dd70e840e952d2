// Programs whose structure the translation must carry into Go: records the checks
// declare in a script, locals named like the module's public functions, and members
// of records declared in another module. Each builds and prints what velora means.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cli_harness.h"
#include "platform/process.h"
#include "support/files.h"

namespace {

// `velora run` needs the go tool, so the test is skipped rather than failed without it.
TEST(ProgramStructure, RunsAsWritten) {
    if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string out;
    };
    // soma's parameter `total` hides the public function, and the loop variable hides the
    // parameter. soma(4) prints 1 and 2, then returns 5+4=9. usa: soma(1) prints 1 and 2 and
    // returns 2+1=3, so usa gives 4. With total(3)=6 this yields "1\n2\n1\n2\n6 9 4". Item is not
    // pub yet is returned by novo and read from main.
    const std::string util =
        "module util\n\n"
        "pub fn total(n: int) -> int {\n    return n * 2\n}\n\n"
        "pub fn soma(total: int) -> int {\n    let x = total + 1\n"
        "    for total in [1, 2] {\n        print(total)\n    }\n    return x + total\n}\n\n"
        "pub fn usa() -> int {\n    let total = 1\n    return total + soma(total)\n}\n\n"
        "class Item {\n    nome: string\n    preço: float\n"
        "    fn rotulo() -> string {\n        return self.nome\n    }\n}\n\n"
        "pub fn novo(n: string) -> Item {\n    return Item(n, 2.5)\n}\n";
    // The first case has top-level statements and no main function.
    const Case cases[] = {
        {"Option and Result in a script",
         {{"main.vel",
           "let a = Some[int](3)\nlet b = None[int]()\nlet c = Ok[string](\"sim\")\nlet d = Err[string](\"não\")\n"
           "print(a.has, a.value, b.has, c.ok, c.value, d.ok, d.error)\n"}},
         "true 3 false true sim false não\n"},
        {"locals hide public functions of their module; members of another module's records",
         {{"main.vel",
           "import app.util\n\nfn main() {\n    print(util.total(3), util.soma(4), util.usa())\n"
           "    let i = util.novo(\"caneta\")\n    print(i.nome, i.preço, i.rotulo())\n}\n"},
          {"src/util/util.vel", util}},
         "1\n2\n1\n2\n6 9 4\ncaneta 2.5 caneta\n"},
    };
    // Each case gets a fresh project, and parent folders are made for nested files such as
    // src/util. c.name labels which case failed.
    for (const Case& c : cases) {
        support::TempDir project("velora-cli-");
        for (const auto& [file, text] : c.files) {
            const std::string path = project.path() + "/" + file;
            support::makeDirs(support::parentDir(path));
            support::writeFile(path, text);
        }
        const clitest::Outcome result = clitest::velora({"run"}, project.path());
        EXPECT_EQ(result.out, c.out) << c.name;
        EXPECT_EQ(result.err, "") << c.name;
        EXPECT_EQ(result.status, 0) << c.name;
    }
}

}  // namespace
