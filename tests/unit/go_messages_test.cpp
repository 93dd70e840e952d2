#include "gogen/go_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> kSources = {"/home/ana/loja/main.vel", "/home/ana/loja/src/a/b/b.vel",
                                           "/home/ana/Meus Projetos/x:1/c.vel"};

// One compile error line of the main package, as go writes it and as velora shows it.
TEST(GoMessages, EachLineInTheProgramsTerms) {
    struct Case {
        const char* go;
        const char* shown;
    };
    const Case cases[] = {
        // positions in .vel files stay, with or without a column
        {"/home/ana/loja/main.vel:5: declared and not used: x",
         "/home/ana/loja/main.vel:5: declared and not used: x"},
        {"/home/ana/loja/main.vel:5:3: undefined: y", "/home/ana/loja/main.vel:5:3: undefined: y"},
        {"/home/ana/Meus Projetos/x:1/c.vel:2: undefined: y", "/home/ana/Meus Projetos/x:1/c.vel:2: undefined: y"},
        {"<velora>:1: undefined: sync", "<velora>:1: undefined: sync"},
        // import paths, quoted or qualifying a name
        {"./source0.go:4:8: \"velapp/stdlib/json\" imported and not used",
         "/home/ana/loja/main.vel: \"json\" imported and not used"},
        {"src/a/b/source1.go:3:8: \"velapp/src/a/b\" imported and not used",
         "/home/ana/loja/src/a/b/b.vel: \"app.a.b\" imported and not used"},
        {"/home/ana/loja/main.vel:7: cannot use v (variable of type \"velapp/src/a/util\".T) as "
         "\"velapp/src/b/util\".T",
         "/home/ana/loja/main.vel:7: cannot use v (variable of type \"app.a.util\".T) as \"app.b.util\".T"},
        {"/home/ana/loja/main.vel:7: undefined: velapp/stdlib/json.Decoded",
         "/home/ana/loja/main.vel:7: undefined: json.Decoded"},
        // not an import path of the program
        {"/home/ana/loja/main.vel:7: x.velapp/src/a, myvelapp/src/a, velapp/srcs/a, velapp/src/, velapp/stdlib/",
         "/home/ana/loja/main.vel:7: x.velapp/src/a, myvelapp/src/a, velapp/srcs/a, velapp/src/, velapp/stdlib/"},
        // generated names
        {"/home/ana/loja/main.vel:9: too many arguments in call to __vr_generic_maior_int",
         "/home/ana/loja/main.vel:9: too many arguments in call to maior[int]"},
        {"/home/ana/loja/main.vel:9: cannot use __vr_generic_maior_Caixa(a, b) (value of struct type Caixa)",
         "/home/ana/loja/main.vel:9: cannot use maior[Caixa](a, b) (value of struct type Caixa)"},
        {"/home/ana/loja/main.vel:9: undefined: util.__vr_generic_ler_preço",
         "/home/ana/loja/main.vel:9: undefined: util.ler[preço]"},
        {"/home/ana/loja/main.vel:9: cannot use o (variable of struct type __vr_Option_int) as __vr_Result_string",
         "/home/ana/loja/main.vel:9: cannot use o (variable of struct type Option[int]) as Result[string]"},
        {"/home/ana/loja/main.vel:9: undefined: __vr_n_type", "/home/ana/loja/main.vel:9: undefined: type"},
        {"/home/ana/loja/main.vel:9: too many arguments in call to velAssert90dfe325",
         "/home/ana/loja/main.vel:9: too many arguments in call to assert"},
        {"/home/ana/loja/main.vel:9: not enough arguments in call to velParallel0",
         "/home/ana/loja/main.vel:9: not enough arguments in call to parallel"},
        // two readings (a_b[int] or a[b_int]), or not a name velora makes: as go wrote it
        {"/home/ana/loja/main.vel:9: __vr_generic_a_b_int, __vr_generic_maior, __vr_generic_maior__int, "
         "__vr_Option_float64, __vr_Option_Caixa, velAssert, velAssert123456789, velAssertX1, xvelAssert1, "
         "c.Depositar",
         "/home/ana/loja/main.vel:9: __vr_generic_a_b_int, __vr_generic_maior, __vr_generic_maior__int, "
         "__vr_Option_float64, __vr_Option_Caixa, velAssert, velAssert123456789, velAssertX1, xvelAssert1, "
         "c.Depositar"},
        // a generated Go file: the .vel file it came from, or no position at all
        {"src/a/b/source1.go:9:2: undefined: x", "/home/ana/loja/src/a/b/b.vel: undefined: x"},
        {"source2.go:1:9: expected package", "/home/ana/Meus Projetos/x:1/c.vel: expected package"},
        {".\\source0.go:4:8: \"velapp/stdlib/fs\" imported and not used",
         "/home/ana/loja/main.vel: \"fs\" imported and not used"},
        {"./source3.go:4:8: undefined: x", "undefined: x"},
        {"./source01.go:4:8: undefined: x", "undefined: x"},
        {"stdlib/json/lib.go:3:2: undefined: y", "undefined: y"},
        {"/tmp/velora-1a2b/source0.go:4:8: undefined: y", "/home/ana/loja/main.vel: undefined: y"},
        // a position a line directive moved: the generated file's part goes
        {"\t/home/ana/loja/main.vel:1[/tmp/velora-1a2b/source0.go:6:6]: A refers to B",
         "\t/home/ana/loja/main.vel:1: A refers to B"},
        {"\t/home/ana/loja/main.vel:1[./source0.go:6]: A refers to __vr_n_func",
         "\t/home/ana/loja/main.vel:1: A refers to func"},
        {"\t/home/ana/loja/main.vel:1[x.vel:6:6]: a[1] [x.go:3:4] x[a.go:1:2]",
         "\t/home/ana/loja/main.vel:1[x.vel:6:6]: a[1] [x.go:3:4] x[a.go:1:2]"},
        // lines under a message
        {"\thave (number, __vr_Option_int)", "\thave (number, Option[int])"},
        {"\twant (\"velapp/src/a/b\".T)", "\twant (\"app.a.b\".T)"},
    };
    for (const Case& c : cases) {
        const std::string output = std::string("# velapp\n/home/ana/loja/main.vel:2: x\n") + c.go + "\n";
        const compiler::GoMessages messages = compiler::goMessagesInUserTerms(output, kSources);
        EXPECT_TRUE(messages.compileErrors) << c.go;
        EXPECT_EQ(messages.text, std::string("/home/ana/loja/main.vel:2: x\n") + c.shown + "\n") << c.go;
    }
}

// go's messages about several packages: the headers go, the rest is kept in order.
TEST(GoMessages, PackageHeadersGo) {
    const std::string output =
        "go: downloading github.com/jackc/pgx/v5 v5.7.2\n"
        "# velapp/src/a/b\n"
        "src/a/b/source1.go:3:8: \"velapp/stdlib/json\" imported and not used\n"
        "# velapp/stdlib/json\n"
        "stdlib/json/lib.go:9:1: missing return\n"
        "# velapp\n"
        "/home/ana/loja/main.vel:5: too many arguments in call to dobro\n"
        "\thave (number, number)\n"
        "\twant (int)\n"
        "/home/ana/loja/main.vel:19: too many errors\n";
    const compiler::GoMessages messages = compiler::goMessagesInUserTerms(output, kSources);
    EXPECT_TRUE(messages.compileErrors);
    EXPECT_EQ(messages.text,
              "go: downloading github.com/jackc/pgx/v5 v5.7.2\n"
              "/home/ana/loja/src/a/b/b.vel: \"json\" imported and not used\n"
              "missing return\n"
              "/home/ana/loja/main.vel:5: too many arguments in call to dobro\n"
              "\thave (number, number)\n"
              "\twant (int)\n"
              "/home/ana/loja/main.vel:19: too many errors\n");
}

// Failures that are not the compiler rejecting the program pass as go wrote them, and
// are reported by go's exit as well.
TEST(GoMessages, OtherFailuresStayAsGoWroteThem) {
    const char* outputs[] = {
        "",
        "go: falhou\n",
        // go resolves imports before it compiles: a module it cannot fetch has a position
        // but no package header
        "go: downloading github.com/jackc/pgx/v5 v5.7.2\n"
        "stdlib/postgres/lib.go:3:8: module lookup disabled by GOPROXY=off\n",
        "go: github.com/jackc/pgx/v5@v5.7.2: Get \"https://proxy.golang.org/x\": dial tcp 10.0.0.1:443: connect: "
        "connection refused\n",
        // the linker
        "# velapp\n/usr/local/go/pkg/tool/linux_amd64/link: running gcc failed: exit status 1\n",
        "# velapp\nvelapp/src/a.F: relocation target velapp/stdlib/json.X not defined\n",
        // a dependency the compiler rejects: its files are not the program's
        "# github.com/jackc/pgx/v5\n"
        "github.com/jackc/pgx/v5@v5.7.2/conn.go:10:2: undefined: x\n",
        // a message whose text holds a position after something else
        "# velapp\nnote: /home/ana/loja/main.vel:5: x\n",
    };
    for (const char* output : outputs) {
        const compiler::GoMessages messages = compiler::goMessagesInUserTerms(output, kSources);
        EXPECT_FALSE(messages.compileErrors) << output;
        EXPECT_EQ(messages.text, output);
    }
}

}  // namespace
