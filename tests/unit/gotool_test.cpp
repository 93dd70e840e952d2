/*
 * Checks the wrappers around the Go toolchain, which cover the build environment, finding go and
 * its root, formatting text and files, building a module, and splitting long argument lists into
 * batches that fit the system limit. Tests that need a real toolchain begin with REQUIRE_GO, so on
 * a machine without go they are skipped instead of failing. Failures are compared by message text
 * through errorOf, which turns a thrown support::Error into its text. The batching tests pin
 * argumentCost and argumentRoom by arithmetic. The file-formatting test then relies on those two
 * values to force several formatter runs over one list of files.
 */
#include "gogen/gotool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <span>

#include "platform/host.h"
#include "platform/process.h"
#include "scoped_env.h"
#include "support/error.h"
#include "support/files.h"

namespace {

using testing_support::ScopedEnv;

// Runs the action and returns the text of the support::Error it throws, or the fixed marker "<no
// error>" when it returns normally, so an unexpected success shows up as a readable mismatch;
// exceptions of any other type still escape the helper.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const support::Error& e) {
        return std::string(e.text());
    }
    return "<no error>";
}

// GTEST_SKIP returns from the test body, so nothing after the macro runs when go is missing; the
// do/while(false) wrapper lets the macro stand as one statement followed by a semicolon.
#define REQUIRE_GO()                                                         \
    do {                                                                     \
        if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH"; \
    } while (false)

// The list is compared as a whole, so entry order is part of the contract: workspace mode and
// toolchain switching are turned off first, then GOOS and GOARCH exactly as passed, and cgo is
// disabled for a native target and for js/wasm alike.
TEST(GoTool, BuildEnvironmentOrder) {
    EXPECT_EQ(compiler::goBuildEnv("windows", "amd64"),
              (std::vector<std::string>{"GOWORK=off", "GOTOOLCHAIN=local", "GOOS=windows", "GOARCH=amd64",
                                        "CGO_ENABLED=0"}));
    EXPECT_EQ(compiler::goBuildEnv("js", "wasm"),
              (std::vector<std::string>{"GOWORK=off", "GOTOOLCHAIN=local", "GOOS=js", "GOARCH=wasm",
                                        "CGO_ENABLED=0"}));
    // Built programs must run where they were built.
    EXPECT_EQ(compiler::targetOS(), platform::hostOS());
    EXPECT_EQ(compiler::targetArch(), platform::hostArch());
}

TEST(GoTool, MissingGoIsReportedWithTheInstallHint) {
    // A PATH made of one directory that does not exist makes the lookup of go fail on any machine;
    // ScopedEnv puts the previous PATH back when the test ends.
    ScopedEnv path("PATH", std::string("/nonexistent-velora"));
    EXPECT_EQ(errorOf([] { compiler::requireGo(); }),
              "Go 1.23+ não encontrado no PATH; instale o Go e reabra o terminal");
}

TEST(GoTool, RequireGoAndRoot) {
    REQUIRE_GO();
    // requireGo returns the same resolved path that lookPath finds for go.
    EXPECT_EQ(compiler::requireGo(), platform::lookPath("go"));
    const std::string root = compiler::goRoot();
    // The root must be absolute and carry no trailing newline, and a real root holds the standard
    // library's go/format sources.
    EXPECT_EQ(root.front(), '/');
    EXPECT_NE(root.back(), '\n');
    EXPECT_TRUE(support::isDirectory(root + "/src/go/format")) << root;
}

// Expected texts are what gofmt (and go/format.Source) produce for the same input.
TEST(GoTool, FormatGoGivesTheCanonicalText) {
    REQUIRE_GO();
    // The messy input needs a blank line after the package clause, spaces around operators, a
    // one-line if body split with its trailing comment kept, and struct field types aligned into a
    // column.
    const char* messy =
        "package main\n"
        "import \"fmt\"\n"
        "import \"os\"\n"
        "func main(){\n"
        "x:=[]int{1,2,\n"
        "3}\n"
        "  if len(os.Args)>1 {fmt.Println(x)}   // note\n"
        "type T struct{A int\n"
        "LongName string}\n"
        "_ = T{}\n"
        "}\n";
    const char* canonical =
        "package main\n"
        "\n"
        "import \"fmt\"\n"
        "import \"os\"\n"
        "\n"
        "func main() {\n"
        "\tx := []int{1, 2,\n"
        "\t\t3}\n"
        "\tif len(os.Args) > 1 {\n"
        "\t\tfmt.Println(x)\n"
        "\t} // note\n"
        "\ttype T struct {\n"
        "\t\tA        int\n"
        "\t\tLongName string\n"
        "\t}\n"
        "\t_ = T{}\n"
        "}\n";
    EXPECT_EQ(compiler::formatGo(messy), canonical);
    // Formatting canonical text again must change nothing.
    EXPECT_EQ(compiler::formatGo(canonical), canonical);
    // A literal mixing raw UTF-8 bytes with an escape sequence comes back byte for byte, so
    // neither form is rewritten by the round trip through the formatter.
    EXPECT_EQ(compiler::formatGo("package p\n\nvar s = \"\xc3\xa9\\u00e9\"\n"), "package p\n\nvar s = \"\xc3\xa9\\u00e9\"\n");
}

TEST(GoTool, FormatGoRejectsBrokenTextWithGoFormatsMessage) {
    REQUIRE_GO();
    // Messages are the formatter's own line:column text without a file name; the second case shows
    // that only the first error is spelled out and the others are counted.
    const std::pair<const char*, const char*> cases[] = {
        {"package main\n\nx\n", "3:1: expected declaration, found x"},
        {"package main\nfunc f() {\n\tx := \n}\nfunc g( {\n", "4:1: expected operand, found '}' (and 1 more errors)"},
        {"package main\nvar s = \"abc\n", "2:9: string literal not terminated"},
    };
    for (const auto& [source, message] : cases) EXPECT_EQ(errorOf([&] { compiler::formatGo(source); }), message);
}

TEST(GoTool, GoBuildCompilesAModuleOrReportsTheExitStatus) {
    REQUIRE_GO();
    support::TempDir module("velora-gotool-test-");
    support::writeFile(module.path() + "/go.mod", "module velapp\n\ngo 1.23\n");
    support::writeFile(module.path() + "/main.go",
                       "package main\n\nimport \"fmt\"\n\nfunc main() { fmt.Println(\"built\") }\n");
    const std::string output = module.path() + "/app";
    // -mod=mod lets go update requirements, -trimpath drops local paths, and -ldflags=-s -w strips
    // symbols and debug data; the whole flag with its space is one argv entry, so no shell
    // splitting is involved.
    compiler::goBuild(module.path(), {"build", "-mod=mod", "-trimpath", "-ldflags=-s -w", "-o", output, "."},
                      compiler::goBuildEnv(compiler::targetOS(), compiler::targetArch()));
    // The binary was built for the host's own OS and architecture, so it can be run here; only its
    // standard output is captured and compared.
    platform::ProcessSpec run;
    run.program = output;
    run.stdoutMode = platform::Stream::Capture;
    EXPECT_EQ(platform::runChecked(run).out, "built\n");

    // The toolchain's own diagnostics go to standard error; the error only says it failed.
    support::writeFile(module.path() + "/main.go", "package main\n\nfunc main() { undefinedName() }\n");
    // An undefined name makes compilation fail, and goBuild's error carries only the exit status,
    // not the compiler's diagnostics.
    EXPECT_EQ(errorOf([&] {
                  compiler::goBuild(module.path(), {"build", "-o", output, "."},
                                    compiler::goBuildEnv(compiler::targetOS(), compiler::targetArch()));
              }),
              "exit status 1");
}

// Batches as index ranges, for readable expectations.
std::vector<std::pair<std::size_t, std::size_t>> ranges(const std::vector<std::string>& args, std::size_t room,
                                                         std::size_t maxCount) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    // Each batch is a span into args itself, so its offset from args.data() is the index of its
    // first argument; the subtraction is meaningful only because the spans point into this same
    // vector.
    for (const std::span<const std::string> batch : platform::argumentBatches(args, room, maxCount)) {
        out.emplace_back(static_cast<std::size_t>(batch.data() - args.data()), batch.size());
    }
    return out;
}

TEST(ArgumentBatches, CutWhereTheNextArgumentWouldNotFit) {
    const std::size_t cost = platform::argumentCost("abc");  // bytes, NUL and pointer
    // For "abc" that is 3 bytes, 1 NUL and one argv pointer, so 12 on a host with 8-byte pointers.
    EXPECT_EQ(cost, 4 + sizeof(char*));
    const std::vector<std::string> same(5, "abc");
    const std::vector<std::string> mixed = {"a", std::string(100, 'x'), "b", "c"};
    const std::vector<std::string> none;
    // Batches grow greedily while the next cost still fits and the count stays under the cap, and
    // an argument that fits nowhere gets a batch of its own; in "too long alone" with 8-byte
    // pointers, room is 30, "a" costs 10, the 100-byte name 109, and "b" plus "c" 20, giving
    // {0,1}, {1,1}, {2,2}.
    const struct {
        const char* name;
        const std::vector<std::string>& args;
        std::size_t room;
        std::size_t maxCount;
        std::vector<std::pair<std::size_t, std::size_t>> batches;  // (first index, count)
    } cases[] = {
        {"all fit", same, 5 * cost, 100, {{0, 5}}},
        {"exactly two per run", same, 2 * cost, 100, {{0, 2}, {2, 2}, {4, 1}}},
        {"one byte short of two", same, 2 * cost - 1, 100, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"count cap", same, 1000, 2, {{0, 2}, {2, 2}, {4, 1}}},
        {"count cap of zero means one", same, 1000, 0, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}},
        {"too long alone", mixed, 3 * platform::argumentCost("a"), 100, {{0, 1}, {1, 1}, {2, 2}}},
        {"no room at all", mixed, 0, 100, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
        {"nothing to cut", none, 10, 10, {}},
    };
    // The streamed name is printed on failure so the failing row can be identified.
    for (const auto& c : cases) EXPECT_EQ(ranges(c.args, c.room, c.maxCount), c.batches) << c.name;
}

// The tests pin down room arithmetic: the result stays below sysconf(_SC_ARG_MAX), and each extra
// environment entry or fixed argument lowers it by exactly its argumentCost.
TEST(ArgumentBatches, RoomIsTheSystemLimitLessTheEnvironmentAndTheCommand) {
    platform::ProcessSpec spec;
    spec.program = "/usr/bin/gofmt";
    spec.args = {"-w"};
    const std::size_t room = platform::argumentRoom(spec);
    EXPECT_GT(room, 0u);
    EXPECT_LT(room, static_cast<std::size_t>(::sysconf(_SC_ARG_MAX)));
    // Everything the child receives besides the batch takes from the same room.
    spec.extraEnv = {"VELORA_TEST_PADDING=" + std::string(1000, 'p')};
    EXPECT_EQ(platform::argumentRoom(spec), room - platform::argumentCost(spec.extraEnv[0]));
    spec.args.push_back(std::string(500, 'a'));
    EXPECT_EQ(platform::argumentRoom(spec),
              room - platform::argumentCost(spec.extraEnv[0]) - platform::argumentCost(spec.args[1]));
    spec.args.push_back(std::string(8 * 1024 * 1024, 'b'));
    // An 8 MiB argument needs more than is left, and the room comes out as zero rather than as a
    // wrapped-around unsigned value.
    EXPECT_EQ(platform::argumentRoom(spec), 0u);
}

// Several gofmt runs give the same per-file result as one: each error stays with its file.
TEST(GoTool, FormatGoFilesInRunsThatFitTheRoom) {
    REQUIRE_GO();
    support::TempDir module("velora-gotool-test-");
    const std::string messy = "package p\nfunc f( ) {x:=1\n_ = x}\n";
    const std::string canonical = "package p\n\nfunc f() {\n\tx := 1\n\t_ = x\n}\n";
    std::vector<std::string> files;
    const std::vector<std::string> contents = {messy, "package p\n\nx\n", messy, messy, "package p\nvar s = \"abc\n"};
    for (std::size_t i = 0; i < contents.size(); ++i) {
        // The names f0.go to f4.go all have the same length, so every name costs the same, and a
        // room computed from files[0] holds exactly two of them.
        files.push_back(module.path() + "/f" + std::to_string(i) + ".go");
        support::writeFile(files.back(), contents[i]);
    }
    // Room for two names per run: three runs, errors in the first and the last.
    const std::size_t room = 2 * platform::argumentCost(files[0]);
    // One entry per input file in order: nullopt for a file that formatted, the formatter's
    // message without a file name for one that failed.
    const std::vector<std::optional<std::string>> errors = compiler::formatGoFiles(files, room);
    EXPECT_EQ(errors, (std::vector<std::optional<std::string>>{
                          std::nullopt, "3:1: expected declaration, found x", std::nullopt, std::nullopt,
                          "2:9: string literal not terminated"}));
    // Files that formatted are rewritten in place.
    for (std::size_t i : {0u, 2u, 3u}) EXPECT_EQ(support::readFile(files[i]), canonical) << files[i];
    // A file with an error keeps its original content.
    EXPECT_EQ(support::readFile(files[1]), contents[1]);
}

}  // namespace
