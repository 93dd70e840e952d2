/*
 * Drives the velora binary end to end and compares its exact stdout, stderr and exit status for
 * the new, check, run, build, test, diagnose and projects commands. Each test runs velora with
 * TMPDIR and XDG_CONFIG_HOME pointing into one temporary folder, so the projects setting and all
 * scratch folders stay private. TearDown then requires the private TMPDIR to be empty, which makes
 * every test, including interrupted builds and stopped servers, a check for leftover temporary
 * folders. Server and interruption tests start velora in the background through RunningVelora and
 * end it with a signal, probing port 8080 over HTTP in between.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <regex>
#include <thread>

#include "cli_harness.h"
#include "running_velora.h"
#include "http_probe.h"
#include "platform/host.h"
#include "support/files.h"
#include "support/text.h"

namespace {

using clitest::velora;
using clitest::writeTree;

// Each test gets its own temporary folder, used as TMPDIR of the velora it runs, so
// that any velora-* folder left behind would show.
class Build : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp skips the whole fixture without Go, so even the test that hides Go on purpose only
        // runs on a machine that has it.
        if (!platform::lookPath("go")) {
            GTEST_SKIP() << "go is not on PATH";
        }
        // These folders exist only when SetUp got past the skip, and TearDown relies on that.
        support::makeDirs(tmp());
        support::makeDirs(work());
    }
    void TearDown() override {
        // TearDown still runs after a skip in SetUp, when tmp() was never made, so the leftover
        // check is guarded by whether the folder exists.
        if (support::isDirectory(tmp())) {
            EXPECT_EQ(leftovers(), std::vector<std::string>{});
        }
    }

    support::TempDir temp{"velora-cli-"};
    std::string tmp() const { return temp.path() + "/tmp"; }
    std::string work() const { return temp.path() + "/work"; }
    // XDG_CONFIG_HOME moves velora's projects-path.txt into the temporary folder, so `projects
    // --set` never touches the real user configuration.
    std::vector<std::string> env() const { return {"TMPDIR=" + tmp(), "XDG_CONFIG_HOME=" + temp.path() + "/config"}; }

    clitest::Outcome run(const std::vector<std::string>& args, const std::string& dir) {
        // No time limit is passed, so a command that blocks here hangs the test instead of failing
        // with the timeout's status.
        return velora(args, dir, env());
    }

    // Whatever is left in the private TMPDIR: velora's folders, Go's scratch folders
    // among them.
    std::vector<std::string> leftovers() const {
        std::vector<std::string> names;
        for (const support::DirEntry& entry : support::listDir(tmp())) names.push_back(entry.name);
        return names;
    }

    // A project made by `velora new`.
    std::string newProject(const std::string& name, const std::string& templateWord = "") {
        std::vector<std::string> args = {"new", name};
        if (!templateWord.empty()) args.push_back(templateWord);
        // Creation runs in work(), so with no projects folder configured the project lands at
        // work()/name, which is the path returned.
        const auto created = run(args, work());
        EXPECT_EQ(created.out, "Projeto criado: " + name + "\n");
        EXPECT_EQ(created.status, 0) << created.err;
        return work() + "/" + name;
    }
};

TEST_F(Build, NewRunBuildAndCheckTheBasicTemplate) {
    const std::string loja = newProject("loja");
    auto result = run({"check"}, loja);
    EXPECT_EQ(result.out, "Verificação concluída.\n");
    // check compiles without writing a build folder into the project.
    EXPECT_FALSE(support::exists(loja + "/build"));

    result = run({"run"}, loja);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Olá, Velora!\n");
    EXPECT_EQ(result.err, "");

    // Running build from the src subfolder still finds the project root, since the executable is
    // written under loja/build and named after the project.
    result = run({"build"}, loja + "/src");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Compilado: " + loja + "/build/loja.exe\n");
    EXPECT_TRUE(support::exists(loja + "/build/loja.exe"));
}

TEST_F(Build, FailuresOfTheBuiltProgramAndOfTheWords) {
    writeTree(work(), {{"p/main.vel", "fn main() {\n    assert(1 == 2, \"falhou\")\n}\n"},
                       {"q/main.vel", "fn main() {\n    print(\"a\")\n}\n"},
                       {"q/velora.toml", "[build]\ntarget = \"mobile\"\n"}});
    auto result = run({"run"}, work() + "/p");
    EXPECT_EQ(result.status, 1);
    // The failed assertion makes the built program exit with status 2, which velora reports after
    // the program's own output and turns into its own status 1; hence the suffix match.
    EXPECT_TRUE(support::hasSuffix(result.err, "Velora: exit status 2\n")) << result.err;

    // Each command rejects flags it does not take with its own usage line, checked in a project
    // whose main.vel is valid.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"build", "--fast"}, "Velora: uso: velora build [--ir [--optimize]]\n"},
        {{"run", "--optimize"}, "Velora: uso: velora run [--ir [--optimize]]\n"},
        {{"test", "x"}, "Velora: uso: velora test\n"},
    };
    for (const auto& [args, error] : cases) {
        result = run(args, work() + "/p");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, error);
    }
    result = run({"check"}, work() + "/q");
    // The unknown target in q/velora.toml is rejected by check before anything is compiled.
    EXPECT_EQ(result.err, "Velora: alvo ainda não suportado: mobile\n");
    result = run({"build", "--ir"}, work() + "/q");
    // The --ir path has its own target rule, reported separately from the general
    // unsupported-target error.
    EXPECT_EQ(result.err, "Velora: IR2 experimental: somente alvo basic; use o comando sem --ir\n");
    result = run({"test", "x"}, work());
    // work() has no main.vel of its own, and the missing file is reported before the extra
    // argument that gave a usage error in p.
    EXPECT_EQ(result.err, "Velora: main.vel não encontrado\n");
}

// check compiles without linking: a program Go rejects fails exactly as its build does,
// and nothing is written into the project.
TEST_F(Build, CheckReportsWhatTheBuildReports) {
    writeTree(work(), {{"p/main.vel", "fn main() {\n    let m = {\"a\": 1, \"b\": \"x\"}\n    print(m[\"b\"] + 1)\n}\n"}});
    const auto checked = run({"check"}, work() + "/p");
    // Because check left the folder as it was, the build that follows starts from the same files.
    EXPECT_EQ(support::listDir(work() + "/p").size(), 1u);  // main.vel alone
    const auto built = run({"build"}, work() + "/p");
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(checked.out, "");
    // Column 11 is where `m` starts; the map's mixed values give `m["b"]` the type any, and adding
    // an int to it is rejected.
    EXPECT_NE(checked.err.find("main.vel:3:11: E003 operação inválida: any + int"), std::string::npos) << checked.err;
    // The two error outputs must match byte for byte, so check runs the same compilation as build
    // up to the point of linking.
    EXPECT_EQ(checked.err, built.err);
}

// Go source may hold neither NUL, nor a byte-order mark, nor bytes that are not UTF-8,
// but a velora string may: the program still builds and prints the very bytes written.
TEST_F(Build, StringsKeepRawControlBytesAndInvalidUtf8) {
    // The explicit length of 11 is needed because the literal holds a NUL, which would otherwise
    // end the std::string early.
    const std::string bytes = std::string("a\0b\xff\xef\xbb\xbf\xe2\x82\xac\x01", 11);
    writeTree(work(), {{"p/main.vel", "fn main() {\n    let s = \"" + bytes + "\"\n    print(s)\n    print(f\"" + bytes +
                                          "{s}\")\n    print(len(s))\n}\n"}});
    const auto result = run({"run"}, work() + "/p");
    EXPECT_EQ(result.status, 0) << result.err;
    // The f-string prints the literal bytes followed by `{s}`, so the bytes appear twice on one
    // line, and len counts the 11 bytes.
    EXPECT_EQ(result.out, bytes + "\n" + bytes + bytes + "\n11\n");
}

TEST_F(Build, MissingGoFailsBeforeAnyTemporaryFolder) {
    writeTree(work(), {{"main.vel", "fn main() {}\n"}});
    // PATH holds only the temporary folder, so go cannot be found, and TearDown then confirms that
    // no scratch folder was made before the failure.
    const auto result = velora({"build"}, work(), {"TMPDIR=" + tmp(), "PATH=" + temp.path()});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Velora: Go 1.23+ não encontrado no PATH; instale o Go e reabra o terminal\n");
}

TEST_F(Build, TestRunnerReportsEachFile) {
    const std::string api = newProject("api", "--api");
    auto result = run({"test"}, api);
    EXPECT_EQ(result.status, 0) << result.err;
    // The duration is matched loosely because it may be printed in seconds or in milliseconds,
    // with an optional m.
    EXPECT_TRUE(std::regex_match(result.out, std::regex("PASS " + api + "/tests/json_test\\.vel \\([0-9.]+m?s\\)\n"
                                                        "1/1 testes aprovados\\.\n")))
        << result.out;
    EXPECT_EQ(run({"check"}, api).out, "Verificação concluída.\n");

    writeTree(work(), {{"t/main.vel", "fn main() {}\n"},
                       {"t/tests/a/bom_test.vel", "fn main() {\n    assert(true, \"ok\")\n}\n"},
                       {"t/tests/ruim_test.vel", "fn main() {\n    assert(false, \"ruim\")\n}\n"},
                       {"t/tests/helper.vel", "x = 1\n"}});
    result = run({"test"}, work() + "/t");
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(std::regex_match(result.out, std::regex("PASS " + work() + "/t/tests/a/bom_test\\.vel \\([0-9.]+m?s\\)\n"
                                                        "FAIL " + work() + "/t/tests/ruim_test\\.vel: exit status 2\n"
                                                        "1/2 testes aprovados\\.\n")))
        << result.out;
    // The failing test's output may come earlier on stderr, so only the closing summary line is
    // pinned.
    EXPECT_TRUE(support::hasSuffix(result.err, "Velora: falhas nos testes\n")) << result.err;

    // The basic template has no tests folder content, which counts as success with status 0.
    result = run({"test"}, newProject("vazio"));
    EXPECT_EQ(result.out, "Nenhum teste encontrado (tests/*_test.vel).\n");
    EXPECT_EQ(result.status, 0);
}

using clitest::RunningVelora;

TEST_F(Build, ServerTemplatesAnswerOverHttp) {
    struct Case {
        const char* templateWord;
        const char* path;
        const char* body;
        int stopSignal;
    };
    const Case cases[] = {
        {"--backend", "/", "Olá, Velora!", SIGINT},
        {"--api", "/api/health", "{\"status\":\"online\"}", SIGTERM},
    };
    for (const Case& c : cases) {
        // Adding 2 skips the leading `--` of the template word, giving project names such as
        // srvbackend and srvapi.
        const std::string project = newProject(std::string("srv") + (c.templateWord + 2), c.templateWord);
        const std::string log = temp.path() + "/server.log";
        RunningVelora server(project, env(), log);
        // The long wait covers velora compiling the project with Go before the server starts
        // listening.
        const auto response = testing_support::httpGetWhenUp(8080, c.path, std::chrono::seconds(120));
        ASSERT_TRUE(response.has_value()) << c.templateWord << ": " << support::readFile(log);
        EXPECT_TRUE(support::hasPrefix(*response, "HTTP/1.0 200 OK\r\n")) << *response;
        // The body may or may not end with a newline depending on the template, so both forms are
        // accepted.
        EXPECT_TRUE(support::hasSuffix(*response, std::string("\r\n\r\n") + c.body) ||
                    support::hasSuffix(*response, std::string("\r\n\r\n") + c.body + "\n"))
            << *response;
        const int status = server.stop(c.stopSignal);
        // Whichever signal stops it, velora is expected to end with exit status 1 rather than die
        // from the signal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        // Once velora has exited the port must be closed, which shows that the server program it
        // started ended as well.
        EXPECT_FALSE(testing_support::httpGet(8080, c.path).has_value()) << "the program still answers";
    }
}

TEST_F(Build, InterruptedBuildLeavesNoTemporaryFolder) {
    for (const int signal : {SIGINT, SIGTERM}) {
        // A program big enough, and new to the Go build cache, that go build is still
        // compiling when the signal arrives.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // The time stamp changes the literal on every run, so the Go build cache never already
        // holds this program.
        std::string program = "fn main() {\n    print(f0(" + std::to_string(stamp % 1000000007) + "))\n}\n";
        for (int i = 0; i < 3000; ++i) {
            const std::string n = std::to_string(i);
            program += "fn f" + n + "(x: int) -> int {\n    if x > " + n + " {\n        return x * " + n +
                       " + f" + std::to_string(i + 1) + "(x - 1)\n    }\n    return x\n}\n";
        }
        program += "fn f3000(x: int) -> int {\n    return x\n}\n";
        writeTree(work(), {{"main.vel", program}});
        const std::string log = temp.path() + "/build.log";
        // RunningVelora starts `velora build` in the background, with its output going to the log
        // file.
        RunningVelora build(work(), env(), log, "build");
        // Signal once go build runs: its scratch folder, a temporary folder of velora's,
        // fills.
        const auto goScratch = [&] {
            for (const std::string& name : leftovers()) {
                const std::string scratch = tmp() + "/" + name;
                if (support::isDirectory(scratch) && !support::listDir(scratch).empty()) return true;
            }
            return false;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!goScratch() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(goScratch()) << "go build did not start";
        // The extra pause lets the compiler get well into its work, so the signal interrupts the
        // build rather than its start.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int status = build.stop(signal);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << " " << support::readFile(log);
        // The executable is named after the project folder, work, as loja.exe was after loja, and
        // an interrupted build must not leave one.
        EXPECT_FALSE(support::exists(work() + "/build/work.exe"));
        EXPECT_EQ(leftovers(), std::vector<std::string>{}) << signal;
        // The kept module is all velora leaves in build/, and nothing of Go's is in it.
        std::vector<std::string> kept;
        for (const support::DirEntry& entry : support::listDir(work() + "/build")) kept.push_back(entry.name);
        // After the interruption, build holds the generated Go module and nothing else.
        EXPECT_EQ(kept, std::vector<std::string>{".velora-go"}) << signal;
        for (const support::WalkEntry& entry : support::walkSorted(work() + "/build/.velora-go")) {
            // No Go scratch folder may have been moved into the kept module.
            EXPECT_EQ(entry.path.find("go-build"), std::string::npos) << entry.path;
        }
    }
}

TEST_F(Build, DiagnoseReportsTheFirstErrorAsJson) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string out;
    };
    const std::string p = work() + "/d";
    const Case cases[] = {
        {"clean", {{"main.vel", "fn main() {\n    print(1)\n}\n"}}, "[]\n"},
        {"unclosed string", {{"main.vel", "fn main() {\n    x = \"abc\n}\n"}},
         "{\"code\":\"E001\",\"severity\":\"error\",\"file\":\"" + p +
             "/main.vel\",\"line\":2,\"column\":9,\"message\":\"texto sem fechamento\"}\n"},
        {"syntax", {{"main.vel", "fn main() {\n"}},
         "{\"code\":\"E002\",\"severity\":\"error\",\"file\":\"" + p +
             "/main.vel\",\"line\":2,\"column\":1,\"message\":\"bloco sem fechamento (encontrado \\\"\\u003cEOF\\u003e\\\")\"}\n"},
        {"undeclared", {{"main.vel", "fn main() {\n    y = 1\n}\n"}},
         "{\"code\":\"E003\",\"severity\":\"error\",\"file\":\"" + p +
             "/main.vel\",\"line\":2,\"message\":\"identificador não declarado: y\"}\n"},
        {"unknown target", {{"main.vel", "fn main() {}\n"}, {"velora.toml", "target = \"mobile\"\n"}},
         "{\"code\":\"E000\",\"severity\":\"error\",\"message\":\"alvo ainda não suportado: mobile\"}\n"},
        {"library rule", {{"main.vel", "import web\nfn main() {}\n"}},
         "{\"code\":\"E000\",\"severity\":\"error\",\"message\":\"web requer alvo frontend\"}\n"},
        {"src/main repeats a public function of main.vel",
         {{"main.vel", "import app.main\npub fn f() {}\n"}, {"src/main/x.vel", "module main\n\npub fn f() {}\n"}},
         "{\"code\":\"E003\",\"severity\":\"error\",\"file\":\"" + p +
             "/src/main/x.vel\",\"line\":3,\"message\":\"símbolo duplicado: f\"}\n"},
    };
    for (const Case& c : cases) {
        // The folder is removed before each case, so files of an earlier case cannot affect the
        // next.
        support::removeAll(p);
        writeTree(p, c.files);
        const auto result = run({"diagnose"}, p);
        EXPECT_EQ(result.out, c.out) << c.name;
        EXPECT_EQ(result.err, "") << c.name;
        // Only a clean project, printing the empty JSON list, gives status 0; every reported error
        // gives 1.
        EXPECT_EQ(result.status, c.out == "[]\n" ? 0 : 1) << c.name;
    }
    // The count of two reflects the last case's files only, which confirms that diagnose wrote
    // nothing beside them.
    EXPECT_EQ(support::listDir(p).size(), 2u);  // nothing added to the project (main.vel and src)
    for (const std::vector<std::string>& args : {std::vector<std::string>{"diagnose", "--cfg"},
                                                 std::vector<std::string>{"diagnose", "x", "y"}}) {
        const auto result = run(args, p);
        EXPECT_EQ(result.err, "Velora: argumentos inesperados\n");
        EXPECT_EQ(result.status, 1);
    }
}

TEST_F(Build, NewAndTheProjectsFolder) {
    auto result = run({"projects"}, work());
    EXPECT_EQ(result.out, "Projetos: (diretório atual)\n");

    const std::string folder = work() + "/meus";
    // The given path is stored resolved, so `meus/../meus` becomes the absolute folder under
    // work().
    result = run({"projects", "--set", "meus/../meus"}, work());
    EXPECT_EQ(result.out, "Projetos: " + folder + "\n");
    EXPECT_EQ(support::readFile(temp.path() + "/config/Velora/projects-path.txt"), folder + "\n");
    EXPECT_EQ(run({"new", "loja"}, work()).out, "Projeto criado: " + folder + "/loja\n");
    EXPECT_EQ(support::readFile(folder + "/loja/velora.toml"),
              "[project]\nname = \"loja\"\nversion = \"6.0.0\"\n\n[build]\ntarget = \"basic\"\n");
    // A name starting with `./` is used as a path relative to the current folder instead of the
    // projects folder, and the template word is accepted without dashes.
    EXPECT_EQ(run({"new", "./aqui", "api"}, work()).out, "Projeto criado: ./aqui\n");
    EXPECT_TRUE(support::exists(work() + "/aqui/src/routes/routes.vel"));

    const std::vector<std::pair<std::vector<std::string>, std::string>> errors = {
        {{"new"}, "Velora: uso: velora new NOME [--basic|--backend|--api|--frontend|--fullstack]\n"},
        {{"new", "a", "b", "c"}, "Velora: uso: velora new NOME [--basic|--backend|--api|--frontend|--fullstack]\n"},
        {{"new", "x", "--mobile"}, "Velora: modelo ainda não implementado: mobile\n"},
        {{"new", "loja"}, "Velora: mkdir " + folder + "/loja: file exists\n"},
        {{"new", ".."}, "Velora: nome inválido\n"},
        {{"projects", "--set"}, "Velora: uso: velora projects [--set CAMINHO|--clear]\n"},
        {{"projects", "x"}, "Velora: uso: velora projects [--set CAMINHO|--clear]\n"},
    };
    for (const auto& [args, error] : errors) {
        result = run(args, work());
        EXPECT_EQ(result.err, error);
        EXPECT_EQ(result.status, 1);
    }
    // An unknown template is refused before its project folder is created.
    EXPECT_FALSE(support::exists(folder + "/x"));

    // Clearing twice must succeed both times, so clearing with no setting stored is not an error.
    for (int round = 0; round < 2; ++round) EXPECT_EQ(run({"projects", "--clear"}, work()).status, 0);
    support::makeDirs(temp.path() + "/config/Velora");
    // A relative path stored by hand is rejected whenever the setting is read, by projects and by
    // new alike.
    support::writeFile(temp.path() + "/config/Velora/projects-path.txt", "relativo\n");
    EXPECT_EQ(run({"projects"}, work()).err, "Velora: diretório padrão inválido\n");
    EXPECT_EQ(run({"new", "bare"}, work()).err, "Velora: diretório padrão inválido\n");
    // An absolute project path does not depend on the projects folder, so it works even with an
    // invalid setting.
    EXPECT_EQ(run({"new", work() + "/abs"}, work()).status, 0);
}

}  // namespace
