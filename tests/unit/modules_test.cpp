/*
 * Tests compiler::resolveSources, which starts at main.vel under a root folder and follows "import
 * app.x.y" to the .vel files in src/x/y. It returns them in order, each with its module name,
 * along with the public names of each module. Each test writes its files into a fresh temporary
 * folder through writeTree. errorOf turns a failed resolution into the text of its support::Error,
 * so error cases compare plain strings.
 */
#include <gtest/gtest.h>

#include "fixture_tree.h"
#include "support/error.h"
#include "syntax/source.h"

namespace {

using testing_support::writeTree;

class Modules : public ::testing::Test {
protected:
    // Each test gets its own folder, created with this prefix.
    support::TempDir temp{"velora-unit-"};
    std::string root() const { return temp.path(); }

    compiler::ResolvedSources resolve() {
        return compiler::resolveSources(root(), root() + "/main.vel");
    }

    // Returns "no error" when resolution succeeds, so a missing failure still shows up as a string
    // mismatch.
    std::string errorOf(const std::vector<std::pair<std::string, std::string>>& files) {
        writeTree(root(), files);
        try {
            resolve();
        } catch (const support::Error& e) {
            return std::string(e.text());
        }
        return "no error";
    }
};

// The plain "import http" and util's "import json" add no sources. Only app-prefixed imports map
// to folders. In a module folder, the .vel files come in name order (a before b), notes.txt is
// ignored and the sub folder is not read. util is listed once, after models/user, although both
// main and b.vel import it.
TEST_F(Modules, DepthFirstOrderOfFirstImport) {
    writeTree(root(), {
        {"main.vel", "import http\nimport app.models.user\nimport app.util\nfn main() {}\n"},
        {"src/models/user/b.vel", "module user\nimport app.util\npub fn nome() {}\n"},
        {"src/models/user/a.vel", "module user\npub fn idade() {}\n"},
        {"src/models/user/notes.txt", "not a source"},
        {"src/models/user/sub/x.vel", "module sub\n"},
        {"src/util/util.vel", "module util\nimport json\npub fn ajuda() {}\nfn ajuda2() {}\n"},
    });
    const compiler::ResolvedSources resolved = resolve();
    std::vector<std::string> order;
    for (const compiler::Source& source : resolved.sources) {
        // Paths are cut to the part below the root, so the expectation does not depend on the
        // temporary folder name.
        order.push_back(source.Module + " " + source.Path.substr(root().size()));
    }
    EXPECT_EQ(order, (std::vector<std::string>{
                         "main /main.vel",
                         "models/user /src/models/user/a.vel",
                         "models/user /src/models/user/b.vel",
                         "util /src/util/util.vel",
                     }));
    // Only pub functions are exported, each mapped to its name with the first letter uppercased.
    // ajuda2 is private and left out. main is listed with no exports.
    const compiler::ModuleExports exports = {
        {"main", {}},
        {"models/user", {{"idade", "Idade"}, {"nome", "Nome"}}},
        {"util", {{"ajuda", "Ajuda"}}},
    };
    EXPECT_EQ(resolved.exports, exports);
}

TEST_F(Modules, ResolutionErrors) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string error;
    };
    // The expected texts hold absolute paths, so they are built from this fixture's root.
    const std::string src = root() + "/src";
    const Case cases[] = {
        {"self import", {{"main.vel", "import app.a\n"}, {"src/a/a.vel", "module a\nimport app.a\n"}},
         "dependência circular: a"},
        {"mutual import",
         {{"main.vel", "import app.a\n"},
          {"src/a/a.vel", "module a\nimport app.b\n"},
          {"src/b/b.vel", "module b\nimport app.a\n"}},
         "dependência circular: a"},
        {"duplicate export",
         {{"main.vel", "import app.m\n"},
          {"src/m/a.vel", "module m\npub fn ajuda() {}\n"},
          {"src/m/b.vel", "module m\npub fn ajuda() {}\n"}},
         "exportação duplicada: m.ajuda"},
        {"src/main repeats a function of the entry file",
         {{"main.vel", "import app.main\npub fn f() {}\n"},
          {"src/main/x.vel", "module main\n\npub fn g() {}\npub fn f() {}\n"}},
         src + "/main/x.vel:4: E003 símbolo duplicado: f"},
        {"only folders and other files",
         {{"main.vel", "import app.m\n"}, {"src/m/sub/a.vel", "module sub\n"}, {"src/m/x.VEL", ""}},
         "módulo vazio: m"},
        {"missing folder", {{"main.vel", "import app.nada\n"}},
         "módulo nada: open " + src + "/nada: no such file or directory"},
        {"bare app", {{"main.vel", "import app.\n"}}, "módulo inválido: app."},
        {"two dots", {{"main.vel", "import app.a..b\n"}}, "módulo inválido: app.a..b"},
        {"wrong header in module", {{"main.vel", "import app.m\n"}, {"src/m/a.vel", "module x\n"}},
         src + "/m/a.vel:1: módulo esperado: m"},
        {"syntax error in module", {{"main.vel", "import app.m\n"}, {"src/m/a.vel", "module m\nfn (\n"}},
         src + "/m/a.vel:2:4: E002 esperado identificador (encontrado \"(\")"},
        {"missing entry", {}, "open " + root() + "/main.vel: no such file or directory"},
    };
    for (const Case& c : cases) {
        // All cases share one folder, so the previous case's files are removed first; leftovers
        // would change which modules exist.
        support::removeAll(root() + "/src");
        support::removeAll(root() + "/main.vel");
        EXPECT_EQ(errorOf(c.files), c.error) << c.name;
    }
}

// a is imported twice and b both directly and through a, yet each file appears only once. b's pub
// f in b1.vel, its private f in b2.vel and a's pub f cause no duplicate error.
TEST_F(Modules, SharedImportsAndPrivateNamesAreNoConflict) {
    writeTree(root(), {
        {"main.vel", "import app.a\nimport app.b\nimport app.a\n"},
        {"src/a/a.vel", "module a\nimport app.b\npub fn f() {}\n"},
        {"src/b/b1.vel", "module b\npub fn f() {}\n"},
        {"src/b/b2.vel", "module b\nfn f() {}\n"},
    });
    const compiler::ResolvedSources resolved = resolve();
    ASSERT_EQ(resolved.sources.size(), 4u);
    EXPECT_EQ(resolved.sources[1].Module, "a");
    EXPECT_EQ(resolved.sources[2].Module, "b");
    EXPECT_EQ(resolved.sources[3].Path, root() + "/src/b/b2.vel");
}

}  // namespace
