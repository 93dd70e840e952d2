// Small projects under tests/fixtures/translate: their exact gofmt-formatted Go text,
// and proof with the real Go toolchain that the generated module builds, passes
// go vet and prints what the program says.
#include <gtest/gtest.h>

#include <cstdlib>

#include "captured_run.h"
#include "platform/process.h"
#include "support/files.h"
#include "syntax/source.h"
#include "translate_support.h"

namespace {

using testing_support::TranslationBuild;

// Each fixture folder lies below this root. Golden files sit beside their .vel sources.
const std::string kFixtures = std::string(VELORA_SOURCE_DIR) + "/tests/fixtures/translate";

// One source file of a fixture. readAs goes to compiler::Read, and module is set on the Source
// afterwards as its Module key. This is why the declared name ("cart") and the key ("shop/cart")
// can differ.
struct FixtureFile {
    std::string file;      // below the fixture folder
    std::string readAs;    // the module name its header must declare
    std::string module;    // the module key
    std::vector<std::string> imports;  // filled when read
};

struct Fixture {
    std::string folder;
    std::vector<FixtureFile> files;
};

// Files are loaded in listed order, so index i here is also the index passed to build.formatted(i)
// and to the source<i>.go name. Only project has a second module, under src/shop/cart.
const std::vector<Fixture> kProjects = {
    {"project", {{"main.vel", "main", "main", {}}, {"src/shop/cart/cart.vel", "cart", "shop/cart", {}}}},
    {"script", {{"main.vel", "main", "main", {}}}},
    {"server", {{"main.vel", "main", "main", {}}}},
};

TranslationBuild load(const Fixture& fixture) {
    std::vector<compiler::Source> sources;
    for (const FixtureFile& file : fixture.files) {
        // Read is given the name the header must declare. Module is then replaced by the key that
        // symbols and exports are grouped under.
        compiler::Source source = compiler::Read(kFixtures + "/" + fixture.folder + "/" + file.file, file.readAs);
        source.Module = file.module;
        source.Path = file.file;  // the line directives in the golden texts name it so on every machine
        sources.push_back(std::move(source));
    }
    return TranslationBuild::fromSources(std::move(sources));
}

// Where the project generator places source<i>.go of a module.
std::string packageDir(const std::string& root, const std::string& module) {
    // For example, module "shop/cart" under root /t goes to /t/src/shop/cart, while "main" stays
    // in /t itself. This matches the velapp/src/... import paths in the translated text.
    return module == "main" ? root : root + "/src/" + module;
}

bool goAvailable() { return platform::lookPath("go").has_value(); }

// Set VELORA_UPDATE_GOLDEN=1 to rewrite the .go.golden files from the current output.
TEST(TranslateProjects, FormattedTextMatchesGoldenFiles) {
    // The formatted text comes from compiler::Translate, which needs the Go toolchain's formatter,
    // so the test is skipped when go cannot be found.
    if (!goAvailable()) GTEST_SKIP() << "go is not on PATH";
    const char* update = std::getenv("VELORA_UPDATE_GOLDEN");
    for (const Fixture& fixture : kProjects) {
        const TranslationBuild build = load(fixture);
        for (std::size_t i = 0; i < fixture.files.size(); ++i) {
            std::string golden = kFixtures + "/" + fixture.folder + "/" + fixture.files[i].file;
            // Drops the last four characters, ".vel": src/shop/cart/cart.vel becomes
            // src/shop/cart/cart.go.golden. Every fixture file name must therefore end in .vel.
            golden = golden.substr(0, golden.size() - 4) + ".go.golden";
            const std::string text = build.formatted(i);
            // In update mode the golden file is written first and then read back, so the
            // comparison checks the write rather than the translation.
            if (update != nullptr && *update != '\0') support::writeFile(golden, text);
            EXPECT_EQ(text, support::readFile(golden)) << golden;
        }
    }
}

platform::ProcessResult runGo(const std::string& dir, const std::vector<std::string>& args) {
    return testing_support::runCaptured("go", args, dir, testing_support::kGoTestEnv);
}

TEST(TranslateProjects, GeneratedModuleBuildsVetsAndRuns) {
    if (!goAvailable()) GTEST_SKIP() << "go is not on PATH";
    struct Case {
        std::string folder;
        std::string output;
    };
    // Only project and script are built and run here. server is checked only against its golden
    // text in the test above.
    const Case cases[] = {
        {"project",
         "5\n"
         "contador: 5 (100%)\n"
         "azul\n"
         "3.75 3 6 map[ativo:[true] idade:30 nome:Ana]\n"
         "10 11 true\n"
         "5 item b custa 2.5\n"},
        {"script", "Olá, Ana!\nOlá, Bia!\n30 -30 2\n"},
    };
    for (const Case& c : cases) {
        // The result is dereferenced without a check, so every case folder must name an entry of
        // kProjects.
        const Fixture& fixture = *std::find_if(kProjects.begin(), kProjects.end(),
                                               [&](const Fixture& f) { return f.folder == c.folder; });
        const TranslationBuild build = load(fixture);
        support::TempDir dir("velora-test-");
        // The module name velapp is the prefix of the project and stdlib import paths that the
        // translation writes.
        support::writeFile(dir.path() + "/go.mod", "module velapp\n\ngo 1.23\n");
        for (std::size_t i = 0; i < fixture.files.size(); ++i) {
            const std::string target = packageDir(dir.path(), fixture.files[i].module);
            support::makeDirs(target);
            // Numbering the files by index keeps two sources that share a package folder from
            // overwriting each other.
            support::writeFile(target + "/source" + std::to_string(i) + ".go", build.formatted(i));
        }
        // ASSERT stops the case when the build fails, because the run below needs the app binary.
        // A vet failure is only recorded, and the program still runs.
        const platform::ProcessResult built = runGo(dir.path(), {"build", "-o", "app", "."});
        ASSERT_EQ(built.exitStatus, 0) << c.folder << ": " << built.err;
        const platform::ProcessResult vetted = runGo(dir.path(), {"vet", "./..."});
        EXPECT_EQ(vetted.exitStatus, 0) << c.folder << ": " << vetted.err;

        platform::ProcessSpec program;
        program.program = dir.path() + "/app";
        // With a null stdin the program cannot wait on input. Its stdout is captured and compared
        // exactly, trailing newline included.
        program.stdinMode = platform::Stream::Null;
        program.stdoutMode = platform::Stream::Capture;
        program.stderrMode = platform::Stream::Capture;
        const platform::ProcessResult ran = platform::runProcess(program);
        EXPECT_EQ(ran.exitStatus, 0) << c.folder << ": " << ran.err;
        EXPECT_EQ(ran.out, c.output) << c.folder;
    }
}

}  // namespace
