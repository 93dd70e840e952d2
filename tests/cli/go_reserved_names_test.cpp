// Programs whose names Go reserves, and imports nothing uses, built and run with the
// real Go toolchain.
#include <gtest/gtest.h>

#include "cli_harness.h"
#include "platform/process.h"
#include "support/files.h"

namespace {

using clitest::writeTree;

// A module named type, whose package name, records, functions and locals Go reserves,
// used from main.vel, whose locals, loop variable and enum Go reserves too.
const std::vector<std::pair<std::string, std::string>> kReservedNames = {
    {"src/type/tipos.vel",
     "module type\n"
     "\n"
     "struct error {\n"
     "    msg: string\n"
     "    type: string\n"
     "}\n"
     "\n"
     "fn init() -> string {\n"
     "    return \"iniciado\"\n"
     "}\n"
     "\n"
     "fn nil(e: error) -> string {\n"
     "    return e.msg + \"/\" + e.type\n"
     "}\n"
     "\n"
     "pub fn range(go: int) -> string {\n"
     "    let chan = init()\n"
     "    let e: error = error(\"falha\", \"t\")\n"
     "    let _ = 0\n"
     "    return f\"{chan} {go} {_} \" + nil(e)\n"
     "}\n"},
    {"main.vel",
     "import app.type\n"
     "import json\n"
     "\n"
     "enum select { A, B }\n"
     "\n"
     "fn string(s: int) -> int {\n"
     "    return s * 2\n"
     "}\n"
     "\n"
     "fn main() {\n"
     "    let int = 2\n"
     "    let any = \"s\"\n"
     "    let fmt = \"f\"\n"
     "    let func: select = select.B\n"
     "    let n: int = int * 3\n"
     "    for defer in [1, 2] {\n"
     "        print(defer)\n"
     "    }\n"
     "    print(type.range(n), any, fmt, func, string(n))\n"
     "    print(f\"{fmt}-{int}\")\n"
     "}\n"},
};

TEST(GoReservedNames, ProgramAcrossTwoModulesRuns) {
    if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
    support::TempDir project("velora-cli-");
    writeTree(project.path(), kReservedNames);
    const auto result = clitest::velora({"run"}, project.path());
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "1\n2\niniciado 6 0 falha/t s f 1 12\nf-2\n");
    EXPECT_EQ(result.status, 0);
}

TEST(GoReservedNames, UnusedImportsBuild) {
    if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
    support::TempDir project("velora-cli-");
    writeTree(project.path(), {
                                  {"src/util/u.vel", "module util\n\npub fn f() -> int {\n    return 1\n}\n"},
                                  {"main.vel", "import json\nimport app.util\nimport env\n\nprint(\"ok\")\n"},
                              });
    const auto result = clitest::velora({"run"}, project.path());
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "ok\n");
    EXPECT_EQ(result.status, 0);
}

// Go lets only the packages below an internal folder's parent import it; velora's
// modules are all importable from the entry file.
TEST(GoReservedNames, ModuleNamedInternalBuilds) {
    if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
    support::TempDir project("velora-cli-");
    writeTree(project.path(), {
                                  {"src/internal/i.vel", "module internal\n\npub fn f() -> int {\n    return 1\n}\n"},
                                  {"src/a/internal/b/b.vel", "module b\n\npub fn g() -> int {\n    return 2\n}\n"},
                                  {"main.vel", "import app.internal\nimport app.a.internal.b\n\nprint(internal.f(), b.g())\n"},
                              });
    const auto result = clitest::velora({"run"}, project.path());
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "1 2\n");
    EXPECT_EQ(result.status, 0);
}

}  // namespace
