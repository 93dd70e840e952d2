/*
 * Builds and runs small velora programs through Go and compares standard output, standard error
 * and exit status with what velora means. Each case gets a project folder of its own holding only
 * main.vel. The cases cover decimal literals with leading zeros, f-string placeholders, the any
 * type, literals typed by their declaration, and a constant of type any, which must be refused.
 */
#include <gtest/gtest.h>

#include "cli_harness.h"
#include "platform/process.h"
#include "support/files.h"

namespace {

// Programs whose Go text Go would read differently from velora, or reject: each must
// build and print exactly what velora means, or fail with velora's own message.
TEST(TranslatedPrograms, BuildAndPrintWhatVeloraMeans) {
    // velora run builds through Go, so the test is skipped without go rather than failed.
    if (!platform::lookPath("go")) {
        GTEST_SKIP() << "go is not on PATH";
    }
    // An empty err means the program must succeed. Otherwise err is the message after the project
    // path, and the exit status must be 1.
    struct Case {
        const char* name;
        std::string program;
        std::string out;
        std::string err;  // after "Velora: <project folder>/"
    };
    // In the first case, 010 must print 10 rather than Go's octal 8, 09 must print 9 rather than
    // being rejected, and 01.5 prints 1.5. In the second case, only placeholders holding a plain
    // identifier are replaced; {1a}, {self.itens} and { preço } stay as written.
    const Case cases[] = {
        {"integers are decimal despite leading zeros",
         "const LIMITE: int = 010\n"
         "const OUTRO = 012\n"
         "fn main() {\n"
         "    print(010, 09, 007 + 1, 000, 0, 01.5, 00.25)\n"
         "    let xs = [010, 020]\n"
         "    let a: [2]int = [010, 011]\n"
         "    let f: float = 08\n"
         "    let m = {\"k\": 010}\n"
         "    print(LIMITE, OUTRO, xs, a, f, m[\"k\"], xs[01])\n"
         "}\n",
         "10 9 8 0 0 1.5 0.25\n10 12 [10 20] [10 11] 8 10 20\n", ""},
        {"placeholders follow the identifier rule",
         "fn main() {\n"
         "    let preço = 2.5\n"
         "    let ação = \"compra\"\n"
         "    let _x1 = 1\n"
         "    print(f\"{ação}: {preço} ({_x1}) {self.itens} {1a} {€} {a\xff} { preço } 100%\")\n"
         "}\n",
         "compra: 2.5 (1) {self.itens} {1a} {€} {a\xff} { preço } 100%\n", ""},
        {"any holds every value",
         "fn main() {\n"
         "    let a: any = 5\n"
         "    let b: any = \"a\"\n"
         "    let c: any = true\n"
         "    let d: any = 1.5\n"
         "    let e: any = [1, 2]\n"
         "    let f: any = {\"k\": 1}\n"
         "    let g: [2]any = [1, \"dois\"]\n"
         "    a = \"agora texto\"\n"
         "    print(a, b, c, d, e, f, g)\n"
         "}\n",
         "agora texto a true 1.5 [1 2] map[k:1] [1 dois]\n", ""},
        {"a list or map literal takes the declared type",
         "fn main() {\n"
         "    let a: []any = [1, 2]\n"
         "    let b: []float = [1, 2]\n"
         "    let m: map[string]int = {\"a\": 1}\n"
         "    let n: map[string]any = {\"x\": [1, 2]}\n"
         "    a[0] = \"um\"\n"
         "    m[\"b\"] = m[\"a\"] + 1\n"
         "    print(a, b[1] / 4, m, n)\n"
         "}\n",
         "[um 2] 0.5 map[a:1 b:2] map[x:[1 2]]\n", ""},
        {"a constant cannot be of type any",
         "fn main() {\n"
         "    const a: any = 5\n"
         "    print(a)\n"
         "}\n",
         "", "main.vel:2: E003 const não pode ter tipo any\n"},
    };
    for (const Case& c : cases) {
        // A fresh folder per case, so files or build leftovers from one case cannot affect the
        // next.
        support::TempDir project("velora-cli-");
        support::writeFile(project.path() + "/main.vel", c.program);
        const auto result = clitest::velora({"run"}, project.path());
        EXPECT_EQ(result.out, c.out) << c.name;
        // For example, the const case expects "Velora: <folder>/main.vel:2: E003 const não pode
        // ter tipo any".
        EXPECT_EQ(result.err, c.err.empty() ? "" : "Velora: " + project.path() + "/" + c.err) << c.name;
        EXPECT_EQ(result.status, c.err.empty() ? 0 : 1) << c.name;
    }
}

}  // namespace
