/*
 * Runs compiler::GenerateEntry end to end on small project trees written into a temporary folder.
 * It then checks the Go module it writes, and checks that go build and go vet accept it. The
 * fixture writes sources under root(), generates into out() and turns a thrown support::Error into
 * its text, so one string compares success ("ok") with each failure. The tests cover the exact
 * layout and text of a basic project, a server program using the http, json, env and fs libraries,
 * and which error is reported when several apply.
 */
#include <gtest/gtest.h>

#include "fixture_tree.h"
#include "gogen/project_generation.h"
#include "gogen/stdlib_texts.h"
#include "platform/process.h"
#include "support/error.h"
#include "support/files.h"

namespace {

using testing_support::writeTree;

class ProjectGeneration : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test needs the go tool, so the fixture skips rather than fails without it. out()
        // is made first so generation has a folder to write into.
        if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
        support::makeDirs(out());
    }

    support::TempDir temp{"velora-unit-"};
    std::string root() const { return temp.path() + "/p"; }
    std::string out() const { return temp.path() + "/out"; }

    // Files are paths relative to root() with their text, and root()/main.vel is always the entry.
    // Only support::Error is caught, so any other exception still fails the test.
    std::string generate(const std::vector<std::pair<std::string, std::string>>& files,
                         const std::string& target = "basic") {
        writeTree(root(), files);
        try {
            compiler::GenerateEntry(root(), out(), target, root() + "/main.vel");
        } catch (const support::Error& e) {
            return std::string(e.text());
        }
        return "ok";
    }

    // Every file below the output folder, relative to it.
    std::vector<std::string> outputFiles() const {
        std::vector<std::string> files;
        for (const support::WalkEntry& entry : support::walkSorted(out())) {
            // Only regular files are kept, in walkSorted order, so a fixed list can be compared.
            // The substr drops the output folder and its separator, so out()+"/go.mod" becomes
            // "go.mod".
            if (entry.kind == support::WalkEntry::Kind::File) files.push_back(entry.path.substr(out().size() + 1));
        }
        return files;
    }

    // go build and go vet in the generated module; the combined output on failure.
    std::string buildOutput() const {
        // Build runs before vet, and the loop returns at the first failure, so the text names the
        // failing step and its output.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"build", "-mod=mod", "-o", "app", "."},
                                                     std::vector<std::string>{"vet", "./..."}}) {
            platform::ProcessSpec spec;
            spec.program = "go";
            spec.args = args;
            spec.workDir = out();
            // GOWORK=off and GOTOOLCHAIN=local keep the build inside the generated module and the
            // installed toolchain. -mod=mod lets go update module files, and CGO_ENABLED=0 removes
            // any need for a C compiler.
            spec.extraEnv = {"GOWORK=off", "GOTOOLCHAIN=local", "GOFLAGS=-mod=mod", "CGO_ENABLED=0"};
            spec.stdinMode = platform::Stream::Null;
            spec.stdoutMode = platform::Stream::Capture;
            // Stderr is merged into the captured output so that failure text holds the compiler's
            // diagnostics. A null stdin leaves the tool nothing to wait on.
            spec.mergeStderr = true;
            const platform::ProcessResult result = platform::runProcess(spec);
            if (result.exitStatus != 0) return args[0] + ": " + result.out;
        }
        return "ok";
    }
};

TEST_F(ProjectGeneration, LayoutOfABasicProjectWithAModule) {
    ASSERT_EQ(generate({
                  {"main.vel", "import app.shop.cart\nfn main() {\n    print(cart.total(2))\n}\n"},
                  {"src/shop/cart/a.vel", "module cart\npub fn total(n: int) -> int {\n    return ajuda(n) * 2\n}\n"},
                  {"src/shop/cart/b.vel", "module cart\nfn ajuda(n: int) -> int {\n    return n + 1\n}\n"},
              }),
              "ok");
    // The entry becomes source0.go at the top. The module's files take the next numbers, source1
    // for a.vel and source2 for b.vel, inside their own source folder. All four library packages
    // are written even though main imports none of them.
    EXPECT_EQ(outputFiles(), (std::vector<std::string>{
                                 "go.mod", "source0.go", "src/shop/cart/source1.go", "src/shop/cart/source2.go",
                                 "stdlib/env/lib.go", "stdlib/fs/lib.go", "stdlib/http/lib.go", "stdlib/json/lib.go"}));
    EXPECT_EQ(support::readFile(out() + "/go.mod"), "module velapp\n\ngo 1.23\n");
    // Each library file must be exactly the text compiler::stdlibText holds for that name.
    EXPECT_EQ(support::readFile(out() + "/stdlib/http/lib.go"), *compiler::stdlibText("http"));
    EXPECT_EQ(support::readFile(out() + "/source0.go"),
              "package main\n\nimport \"fmt\"\nimport cart \"velapp/src/shop/cart\"\n\n"
              "//line " + root() + "/main.vel:2\nfunc main() {\n\tfmt.Println(cart.Total(2))\n}\n");
    EXPECT_EQ(buildOutput(), "ok");
}

TEST_F(ProjectGeneration, ServerProgramUsingTheLibrariesBuilds) {
    ASSERT_EQ(generate({
                  {"main.vel",
                   "import http\nimport json\nimport env\nimport fs\n"
                   "fn saude(req: http.Request) -> http.Response {\n"
                   "    let dados = json.decode(req.body())\n"
                   "    if !dados.ok {\n        return http.text(400, env.get(\"X\"))\n    }\n"
                   "    return http.json(200, {\"status\": \"online\", \"existe\": fs.exists(\"a\")})\n}\n"
                   "fn main() {\n    let server = http.server()\n    server.route(\"GET\", \"/api/health\", saude)\n}\n"},
              },
              "backend"),
              "ok");
    EXPECT_EQ(buildOutput(), "ok");
}

TEST_F(ProjectGeneration, Errors) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string target;
        std::string error;
    };
    const std::string p = root();
    const Case cases[] = {
        {"record and function of one name",
         {{"main.vel", "import app.m\nfn main() {}\n"},
          {"src/m/a.vel", "module m\nstruct Item { x: int }\n"},
          {"src/m/b.vel", "module m\n\npub fn Item() {}\n"}},
         "basic",
         p + "/src/m/b.vel:3: E003 símbolo duplicado: Item"},
        {"server library in a front end", {{"main.vel", "import json\nimport fs\nfn main() {}\n"}}, "frontend",
         "fs é biblioteca exclusiva do servidor"},
        {"web outside a front end", {{"main.vel", "import web\nfn main() {}\n"}}, "basic", "web requer alvo frontend"},
        {"validation before library rules", {{"main.vel", "import web\nfn main() {\n    x = 1\n}\n"}}, "basic",
         p + "/main.vel:3: E003 identificador não declarado: x"},
        {"an earlier formatter error wins over a later error",
         {{"main.vel", "import app.m\nfn main() {\n    fn g() {}\n}\n"}, {"src/m/a.vel", "module m\nfn f() {\n    y = 1\n}\n"}},
         "basic",
         p + "/main.vel: geração de código: 3: expected '(', found g (and 2 more errors)"},
    };
    for (const Case& c : cases) {
        // The project tree is removed before each case so that files such as src/m from an earlier
        // case cannot leak into the next one.
        support::removeAll(root());
        EXPECT_EQ(generate(c.files, c.target), c.error) << c.name;
    }
}

}  // namespace
