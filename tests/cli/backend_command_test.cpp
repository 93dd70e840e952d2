// velora backend llvm|native|wasm: the checks made before anything is built, the
// emitters' limits reached through programs, the hand-over to clang (a stand-in
// clang records what it gets), and the execution oracle: every program of
// tests/fixtures/backend_oracle, built by each back end and run, prints what
// `velora run --ir` prints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "platform/host.h"
#include "platform/process.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"

namespace {

using support::joinPath;

const std::string kOracleFixtures = std::string(VELORA_SOURCE_DIR) + "/tests/fixtures/backend_oracle";
const std::vector<std::string> kBackends = {"llvm", "native", "wasm"};

// A folder of its own for one test: the project, the TMPDIR velora gets (so that
// what it leaves there can be seen) and a bin folder for the PATH it gets.
class Sandbox {
public:
    Sandbox() {
        support::makeDirs(project());
        support::makeDirs(tmp());
        support::makeDirs(bin());
    }
    std::string project() const { return joinPath(base_.path(), "projeto"); }
    std::string tmp() const { return joinPath(base_.path(), "tmp"); }
    std::string bin() const { return joinPath(base_.path(), "bin"); }

    void writeProject(const std::string& mainVel, const std::string& toml = "") const {
        support::writeFile(joinPath(project(), "velora.toml"), toml);
        support::writeFile(joinPath(project(), "main.vel"), mainVel);
    }

    // velora in the project with this sandbox's TMPDIR and `path` as PATH.
    clitest::Outcome velora(const std::vector<std::string>& args, const std::string& path) const {
        return clitest::velora(args, project(), {"TMPDIR=" + tmp(), "PATH=" + path}, 300);
    }

    // What velora left in its TMPDIR.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const support::DirEntry& entry : support::listDir(tmp())) names.push_back(entry.name);
        return names;
    }

    // Everything under the project's build folder, relative to the project.
    std::vector<std::string> buildTree() const {
        std::vector<std::string> paths;
        const std::string build = joinPath(project(), "build");
        if (!support::exists(build)) return paths;
        for (const support::WalkEntry& entry : support::walkSorted(build)) {
            paths.push_back(entry.path.substr(project().size() + 1));
        }
        return paths;
    }

private:
    support::TempDir base_{"velora-bktest-"};
};

// A PATH with go (when the machine has it) and nothing else: no clang.
std::string pathWithoutClang(const Sandbox& sandbox) {
    if (const auto go = platform::lookPath("go")) {
        platform::ProcessSpec link;
        link.program = "ln";
        link.args = {"-s", *go, joinPath(sandbox.bin(), "go")};
        platform::runChecked(link);
    }
    return sandbox.bin();
}

const std::string kValid = "fn main() {\n    let x = 2\n    print(x * 3, x > 1)\n}\n";

TEST(BackendCommand, RefusesTheWordsBeforeLookingForTheProject) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"backend"}, "uso: velora backend llvm|native|wasm [--release]"},
        {{"backend", "llvm", "extra"}, "uso: velora backend llvm|native|wasm [--release]"},
        {{"backend", "llvm", "--release", "x"}, "uso: velora backend llvm|native|wasm [--release]"},
        {{"backend", "js"}, "backend desconhecido: js"},
        {{"backend", "LLVM"}, "backend desconhecido: LLVM"},
        {{"backend", ""}, "backend desconhecido: "},
        // A known name goes on to look for the project, which is missing here.
        {{"backend", "wasm"}, "main.vel não encontrado"},
        {{"backend", "wasm", "--release"}, "main.vel não encontrado"},
    };
    Sandbox sandbox;
    const std::string path = pathWithoutClang(sandbox);
    for (const Case& c : cases) {
        const auto result = sandbox.velora(c.args, path);
        EXPECT_EQ(result.status, 1) << c.message;
        EXPECT_EQ(result.out, "") << c.message;
        EXPECT_EQ(result.err, "Velora: " + c.message + "\n");
    }
}

TEST(BackendCommand, RefusesTargetsOtherThanBasicBeforeLowering) {
    // The program does not even parse: the target is refused before it is read.
    Sandbox sandbox;
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"api", "llvm"}, {"api", "native"}, {"api", "wasm"}, {"backend", "llvm"}, {"frontend", "wasm"},
    };
    for (const auto& [target, backend] : cases) {
        sandbox.writeProject("fn main( {\n", "target = \"" + target + "\"\n");
        const auto result = sandbox.velora({"backend", backend}, sandbox.bin());
        EXPECT_EQ(result.status, 1) << target << " " << backend;
        EXPECT_EQ(result.err, "Velora: backend experimental: somente basic\n") << target << " " << backend;
        EXPECT_EQ(sandbox.buildTree(), std::vector<std::string>{});
    }
}

TEST(BackendCommand, LoweringFailuresArePassedOnUnchanged) {
    Sandbox sandbox;
    sandbox.writeProject("fn main() {\n    print(naoExiste)\n}\n");
    const auto lowered = sandbox.velora({"ir", "--cfg"}, sandbox.bin());
    ASSERT_EQ(lowered.status, 1);
    ASSERT_TRUE(support::hasPrefix(lowered.err, "Velora: ")) << lowered.err;
    for (const std::string& backend : kBackends) {
        const auto result = sandbox.velora({"backend", backend}, sandbox.bin());
        EXPECT_EQ(result.status, 1) << backend;
        EXPECT_EQ(result.err, lowered.err) << backend;
    }
}

// Without clang on the PATH every failure of lowering and emitting comes first; a
// program they accept fails on the missing clang. Nothing is left in TMPDIR and
// nothing is created under build.
TEST(BackendCommand, EmitterLimitsComeBeforeTheMissingClang) {
    const std::string sevenParameters =
        "fn sete(a: int, b: int, c: int, d: int, e: int, f: int, g: int) -> int {\n"
        "    return a + g\n}\n\nfn main() {\n    print(sete(1, 2, 3, 4, 5, 6, 7))\n}\n";
    const std::string division = "fn main() {\n    let a = 7\n    let b = 2\n    print(a / b)\n}\n";
    const std::string text = "fn main() {\n    let nome = \"Ana\"\n    print(nome)\n}\n";
    const std::string noClang = "clang opcional necessário para este backend";
    struct Case {
        std::string program;
        std::string backend;
        std::string message;
    };
    const std::vector<Case> cases = {
        {sevenParameters, "native", "native: máximo de seis parâmetros"},
        {sevenParameters, "llvm", noClang},
        {sevenParameters, "wasm", noClang},
        {division, "native", "native: operação não suportada: div"},
        {division, "llvm", "LLVM: operação não suportada: div"},
        {division, "wasm", "LLVM: operação não suportada: div"},
        {text, "native", "native: tipo não suportado: string"},
        {text, "llvm", "LLVM: tipo não suportado: string"},
        {text, "wasm", "LLVM: tipo não suportado: string"},
        {kValid, "native", noClang},
        {kValid, "llvm", noClang},
        {kValid, "wasm", noClang},
    };
    Sandbox sandbox;
    const std::string path = pathWithoutClang(sandbox);
    for (const Case& c : cases) {
        sandbox.writeProject(c.program);
        const auto result = sandbox.velora({"backend", c.backend}, path);
        EXPECT_EQ(result.status, 1) << c.backend << " " << c.message;
        EXPECT_EQ(result.out, "") << c.backend << " " << c.message;
        EXPECT_EQ(result.err, "Velora: " + c.message + "\n") << c.backend;
        EXPECT_EQ(sandbox.leftovers(), std::vector<std::string>{}) << c.backend << " " << c.message;
        EXPECT_EQ(sandbox.buildTree(), std::vector<std::string>{}) << c.backend << " " << c.message;
    }
}

// A stand-in for clang in the sandbox's bin folder: it records its arguments, one a
// line, and the permission bits of the source it was given; then it creates the
// output and exits 0, or writes an error of its own and exits 1.
std::string writeFakeClang(const Sandbox& sandbox, bool rejects) {
    const std::string log = joinPath(sandbox.project(), "../clang.log");
    std::string script = "#!/bin/sh\nPATH=/usr/bin:/bin\n";
    script += "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log + "'; done\n";
    script += "for a in \"$@\"; do case \"$a\" in *.ll|*.s) stat -c 'modo %a' \"$a\" >> '" + log + "';; esac; done\n";
    if (rejects) {
        script += "echo 'clang: erro: IR recusado' >&2\nexit 1\n";
    } else {
        script += "while [ $# -gt 1 ]; do [ \"$1\" = -o ] && : > \"$2\"; shift; done\nexit 0\n";
    }
    support::writeFile(joinPath(sandbox.bin(), "clang"), script, 0755);
    return log;
}

TEST(BackendCommand, HandsTheSourceToClangAndPrintsOnlyTheOutputPath) {
    struct Case {
        std::vector<std::string> words;   // after "backend"
        std::vector<std::string> before;  // the arguments before the source
        std::string suffix;
        std::string output;
    };
    const std::vector<Case> cases = {
        {{"llvm"}, {"-O0", "-Wno-override-module"}, ".ll", "build/llvm/app.exe"},
        {{"llvm", "--release"}, {"-O2", "-Wno-override-module"}, ".ll", "build/llvm/app.exe"},
        {{"native", "--release"}, {"-O2"}, ".s", "build/native/app.exe"},
        {{"wasm", "--release"},
         {"-O2", "--target=wasm32", "-nostdlib", "-Wl,--no-entry", "-Wl,--export=vr_main", "-Wl,--allow-undefined",
          "-Wl,-z,stack-size=8388608", "-Wno-override-module"},
         ".ll",
         "build/wasm/app.wasm"},
        {{"native"}, {"-O0"}, ".s", "build/native/app.exe"},
        {{"wasm"},
         {"--target=wasm32", "-nostdlib", "-Wl,--no-entry", "-Wl,--export=vr_main", "-Wl,--allow-undefined",
          "-Wl,-z,stack-size=8388608", "-Wno-override-module"},
         ".ll",
         "build/wasm/app.wasm"},
    };
    for (const Case& c : cases) {
        Sandbox sandbox;
        sandbox.writeProject(kValid);
        const std::string log = writeFakeClang(sandbox, false);
        const std::string& backend = c.words.front();
        std::vector<std::string> words = {"backend"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const auto result = sandbox.velora(words, sandbox.bin());
        const std::string output = joinPath(sandbox.project(), c.output);
        EXPECT_EQ(result.status, 0) << backend << ": " << result.err;
        EXPECT_EQ(result.out, output + "\n");
        EXPECT_EQ(result.err, "");

        const std::string recorded = support::readFile(log);
        std::vector<std::string> args;
        for (std::string_view line : support::split(recorded, '\n')) args.emplace_back(line);
        ASSERT_EQ(args.size(), c.before.size() + 5) << backend;  // source, -o, output, mode, ""
        const std::string& source = args[c.before.size()];
        EXPECT_EQ(std::vector<std::string>(args.begin(), args.begin() + std::ptrdiff_t(c.before.size())), c.before);
        EXPECT_TRUE(support::hasPrefix(source, sandbox.tmp() + "/velora-backend-")) << source;
        EXPECT_EQ(support::baseName(source), "program" + c.suffix);
        EXPECT_EQ(args[c.before.size() + 1], "-o");
        EXPECT_EQ(args[c.before.size() + 2], output);
        EXPECT_EQ(args[c.before.size() + 3], "modo 600");

        EXPECT_EQ(sandbox.leftovers(), std::vector<std::string>{}) << backend;
        EXPECT_EQ(sandbox.buildTree(), (std::vector<std::string>{"build/" + backend, c.output}));
    }
}

TEST(BackendCommand, ClangRejectingTheSourceShowsItsOwnErrorFirst) {
    Sandbox sandbox;
    sandbox.writeProject(kValid);
    writeFakeClang(sandbox, true);
    for (const std::string& backend : kBackends) {
        const auto result = sandbox.velora({"backend", backend}, sandbox.bin());
        EXPECT_EQ(result.status, 1) << backend;
        EXPECT_EQ(result.out, "") << backend;
        EXPECT_EQ(result.err, "clang: erro: IR recusado\nVelora: exit status 1\n") << backend;
        EXPECT_EQ(sandbox.leftovers(), std::vector<std::string>{}) << backend;
    }
}

// The real clang of the PATH when it is 15 or newer (older ones reject opaque
// pointers in LLVM IR); else nothing.
std::optional<std::string> modernClang() {
    const auto clang = platform::lookPath("clang");
    if (!clang) return std::nullopt;
    platform::ProcessSpec spec;
    spec.program = *clang;
    spec.args = {"-dumpversion"};
    spec.stdoutMode = platform::Stream::Capture;
    spec.stderrMode = platform::Stream::Null;
    try {
        const auto result = platform::runProcess(spec);
        if (result.exitStatus != 0 || std::atoi(result.out.c_str()) < 15) return std::nullopt;
    } catch (const support::Error&) {
        return std::nullopt;
    }
    return clang;
}

// The host side of the WebAssembly module: the four printing functions, the output
// written at once when vr_main returns.
const std::string kWasmHost = R"(const fs = require("fs");
let out = "";
const env = {
  vr_print_int: (v) => { out += BigInt.asIntN(64, BigInt(v)).toString(); },
  vr_print_bool: (b) => { out += b ? "true" : "false"; },
  vr_space: () => { out += " "; },
  vr_newline: () => { out += "\n"; },
};
WebAssembly.instantiate(fs.readFileSync(process.argv[2]), { env }).then(({ instance }) => {
  instance.exports.vr_main();
  process.stdout.write(out);
});
)";

std::vector<std::string> oraclePrograms() {
    std::vector<std::string> names;
    for (const support::DirEntry& entry : support::listDir(kOracleFixtures)) {
        if (entry.kind == support::WalkEntry::Kind::Directory) names.push_back(entry.name);
    }
    return names;
}

class BackendOracle : public ::testing::TestWithParam<std::tuple<std::string, std::string>> {
protected:
    void SetUp() override {
        if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
        clang = modernClang();
        if (!clang) GTEST_SKIP() << "clang 15 or newer is not on PATH";
        const std::string from = joinPath(kOracleFixtures, std::get<0>(GetParam()));
        for (const support::WalkEntry& entry : support::walkSorted(from)) {
            const std::string to = sandbox.project() + entry.path.substr(from.size());
            if (entry.kind == support::WalkEntry::Kind::Directory) {
                support::makeDirs(to);
            } else {
                support::writeFile(to, support::readFile(entry.path));
            }
        }
    }

    // Runs the built program (through node for a WebAssembly module).
    platform::ProcessResult runBuilt(const std::string& backend, const std::string& output) {
        platform::ProcessSpec spec;
        spec.program = output;
        if (backend == "wasm") {
            const std::string host = joinPath(sandbox.project(), "../host.js");
            support::writeFile(host, kWasmHost);
            spec.program = "node";
            spec.args = {host, output};
        }
        spec.stdinMode = platform::Stream::Null;
        spec.stdoutMode = platform::Stream::Capture;
        spec.stderrMode = platform::Stream::Capture;
        return platform::runProcess(spec);
    }

    Sandbox sandbox;
    std::optional<std::string> clang;
};

TEST_P(BackendOracle, BuiltProgramPrintsWhatRunIrPrints) {
    const std::string& backend = std::get<1>(GetParam());
    if (backend == "wasm" && !platform::lookPath("node")) GTEST_SKIP() << "node is not on PATH";
    const std::string path = platform::getEnv("PATH");
    const auto expected = sandbox.velora({"run", "--ir"}, path);
    ASSERT_EQ(expected.status, 0) << expected.err;

    // The default build and the optimised one print the same.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"backend", backend},
                                                 std::vector<std::string>{"backend", backend, "--release"}}) {
        SCOPED_TRACE(args.back());
        const auto built = sandbox.velora(args, path);
        ASSERT_EQ(built.status, 0) << built.err;
        EXPECT_EQ(built.err, "");  // clang has nothing to warn about
        const std::string output(support::trimSpace(built.out));
        EXPECT_EQ(built.out, output + "\n");
        const platform::ProcessResult ran = runBuilt(backend, output);
        EXPECT_EQ(ran.exitStatus, 0) << ran.err;
        EXPECT_EQ(ran.out, expected.out);
        EXPECT_EQ(sandbox.leftovers(), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, BackendOracle,
                         ::testing::Combine(::testing::ValuesIn(oraclePrograms()), ::testing::ValuesIn(kBackends)),
                         [](const auto& program) {
                             return std::get<0>(program.param) + "_" + std::get<1>(program.param);
                         });

}  // namespace
