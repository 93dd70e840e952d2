// build keeps the generated Go module under build/.velora-go between builds. Whatever
// state that folder is in, a build must give the program, the messages and the status
// of a build from nothing, and write only what changed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <map>
#include <thread>

#include "cli_harness.h"
#include "platform/process.h"
#include "support/files.h"

namespace {

using clitest::velora;
using clitest::writeTree;

// A main module calling two library modules; with these bodies `velora run` prints
// carrinho.total(2) = 2 * 2 = 4 and preco.de(3) = 3 + 1 = 4. The test later changes preco to n +
// 10, which gives 13.
const std::vector<std::pair<std::string, std::string>> kProject = {
    {"p/main.vel", "import app.loja.carrinho\nimport app.loja.preco\nfn main() {\n"
                   "    print(carrinho.total(2))\n    print(preco.de(3))\n}\n"},
    {"p/src/loja/carrinho/a.vel", "module carrinho\npub fn total(n: int) -> int {\n    return n * 2\n}\n"},
    {"p/src/loja/preco/a.vel", "module preco\npub fn de(n: int) -> int {\n    return n + 1\n}\n"},
};

// Each test gets a fresh project under its own temporary folder, with private TMPDIR and cache
// folders, so a build's side effects can be observed.
class KeptTree : public ::testing::Test {
protected:
    // The skip has to come before makeDirs, so a skipped test never creates tmp() and TearDown
    // then checks nothing.
    void SetUp() override {
        if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
        support::makeDirs(tmp());
        writeTree(work(), kProject);
    }
    // Every build runs with TMPDIR set to tmp(), so an empty folder here means no build left
    // temporary files behind.
    void TearDown() override {
        if (support::isDirectory(tmp())) {
            EXPECT_EQ(support::listDir(tmp()).size(), 0u);
        }
    }

    support::TempDir temp{"velora-kept-"};
    std::string tmp() const { return temp.path() + "/tmp"; }
    std::string work() const { return temp.path() + "/work"; }
    std::string project() const { return work() + "/p"; }
    // The kept Go module of the project. The damage cases treat the file named tree() +
    // ".manifest" as its manifest.
    std::string tree() const { return project() + "/build/.velora-go/basic"; }

    // TMPDIR and XDG_CACHE_HOME both point inside the test's temporary folder, so temporary files
    // land where TearDown checks them and no cache outside the test is touched.
    clitest::Outcome build() {
        return velora({"build"}, project(), {"TMPDIR=" + tmp(), "XDG_CACHE_HOME=" + temp.path() + "/cache"});
    }
    // The built executable's bytes, compared whole to prove two builds produced the same program.
    std::string program() const { return support::readFile(project() + "/build/p.exe"); }

    // Every file of the kept module with its content and modification time.
    struct File {
        std::string text;
        // The modification time is kept to the nanosecond, so a rewrite within the same second
        // still shows as a change.
        long long seconds;
        long long nanoseconds;
    };
    // Keys are paths relative to tree(); the + 1 drops the separating slash. For example, tree() +
    // "/src/loja/carrinho/source1.go" becomes "src/loja/carrinho/source1.go". Folders are skipped,
    // so only regular files are listed.
    std::map<std::string, File> keptFiles() const {
        std::map<std::string, File> files;
        for (const support::WalkEntry& entry : support::walkSorted(tree())) {
            if (entry.kind != support::WalkEntry::Kind::File) continue;
            const auto stamp = support::fileStamp(entry.path);
            files[entry.path.substr(tree().size() + 1)] = {support::readFile(entry.path), stamp->modifiedSeconds,
                                                           stamp->modifiedNanoseconds};
        }
        return files;
    }
    // Reports files of `after` that are new or whose modification time differs. Files missing from
    // `after` are not reported, and content alone is not compared.
    static std::vector<std::string> changed(const std::map<std::string, File>& before,
                                            const std::map<std::string, File>& after) {
        std::vector<std::string> names;
        for (const auto& [name, file] : after) {
            const auto old = before.find(name);
            if (old == before.end() || old->second.seconds != file.seconds ||
                old->second.nanoseconds != file.nanoseconds) {
                names.push_back(name);
            }
        }
        return names;
    }
};

TEST_F(KeptTree, RebuildWritesOnlyWhatChanged) {
    const auto first = build();
    ASSERT_EQ(first.status, 0) << first.err;
    const std::string built = program();
    const auto before = keptFiles();
    // The file count is printed on failure, to show what the tree held instead.
    EXPECT_TRUE(before.contains("src/loja/carrinho/source1.go")) << before.size();

    // A build with nothing changed must print the same, stay silent on stderr, give identical
    // program bytes and touch no kept file.
    const auto again = build();
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, first.out);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(program(), built);
    const auto unchanged = keptFiles();
    EXPECT_EQ(changed(before, unchanged), std::vector<std::string>{});

    // One module edited: its file alone is written, formatted as a fresh build formats it.
    writeTree(work(), {{"p/src/loja/preco/a.vel", "module preco\npub fn de(n: int) -> int {\n    return n + 10\n}\n"}});
    const auto edited = build();
    EXPECT_EQ(edited.status, 0) << edited.err;
    const auto after = keptFiles();
    // Only preco's module was edited, so exactly its generated file gets a new time.
    EXPECT_EQ(changed(unchanged, after), std::vector<std::string>{"src/loja/preco/source2.go"});
    // The program now prints total(2) = 4 and de(3) = 3 + 10 = 13.
    EXPECT_EQ(velora({"run"}, project(), {"TMPDIR=" + tmp()}).out, "4\n13\n");
    // The build folder is removed so the next build starts from nothing; the incremental build's
    // kept texts must match what this fresh build writes.
    support::removeAll(project() + "/build");
    ASSERT_EQ(build().status, 0);
    for (const auto& [name, file] : keptFiles()) EXPECT_EQ(after.at(name).text, file.text) << name;

    // A module no longer imported leaves the kept module with its folder.
    writeTree(work(), {{"p/main.vel", "import app.loja.carrinho\nfn main() {\n    print(carrinho.total(2))\n}\n"}});
    // main no longer imports preco, so its generated folder must disappear from the kept module.
    ASSERT_EQ(build().status, 0);
    EXPECT_FALSE(support::exists(tree() + "/src/loja/preco"));
    EXPECT_EQ(velora({"run"}, project(), {"TMPDIR=" + tmp()}).out, "4\n");
}

// Any damage to the kept folder gives what a fresh build gives, and a folder that
// holds exactly a fresh build's files.
TEST_F(KeptTree, DamagedTreeBuildsAsFresh) {
    // The baseline every damaged case is compared against: its output, program bytes and kept
    // files.
    const auto fresh = build();
    ASSERT_EQ(fresh.status, 0) << fresh.err;
    const std::string built = program();
    const auto freshFiles = keptFiles();
    // A folder outside the project that the link cases point into. Its "keep" file shows whether a
    // build wrote or removed anything there through a link.
    const std::string outside = temp.path() + "/outside";
    struct Case {
        const char* name;
        std::function<void()> damage;
    };
    const std::vector<Case> cases = {
        {"file edited", [&] { support::writeFile(tree() + "/source0.go", "package main\n"); }},
        {"same size edited",
         [&] {
             // The last character is overwritten instead of appended, so the size stays the same
             // and only content and modification time differ.
             std::string text = support::readFile(tree() + "/src/loja/carrinho/source1.go");
             text.back() = ' ';
             support::writeFile(tree() + "/src/loja/carrinho/source1.go", text);
         }},
        {"go.mod changed", [&] { support::writeFile(tree() + "/go.mod", "module velapp\n\ngo 1.23\n\nrequire x v1\n"); }},
        {"file removed", [&] { support::removeFile(tree() + "/stdlib/json/lib.go"); }},
        {"stray file", [&] { support::writeFile(tree() + "/extra.go", "package main\n\nfunc init() { panic(1) }\n"); }},
        {"stray folder", [&] { support::makeDirs(tree() + "/src/velho"); }},
        {"manifest garbage", [&] { support::writeFile(tree() + ".manifest", "\x01zz\n"); }},
        {"manifest removed", [&] { support::removeFile(tree() + ".manifest"); }},
        {"tree removed", [&] { support::removeAll(project() + "/build/.velora-go"); }},
        {"file is a link",
         [&] {
             // The link target gets a copy of the real text, so the link's content matches a fresh
             // build and only its being a link differs.
             support::writeFile(outside + "/lib.go", support::readFile(tree() + "/stdlib/fs/lib.go"));
             support::removeFile(tree() + "/stdlib/fs/lib.go");
             ASSERT_EQ(::symlink((outside + "/lib.go").c_str(), (tree() + "/stdlib/fs/lib.go").c_str()), 0);
         }},
        {"tree is a link",
         [&] {
             support::removeAll(tree());
             ASSERT_EQ(::symlink(outside.c_str(), tree().c_str()), 0);
         }},
        {"kept folder is a link",
         [&] {
             support::removeAll(project() + "/build/.velora-go");
             ASSERT_EQ(::symlink(outside.c_str(), (project() + "/build/.velora-go").c_str()), 0);
         }},
    };
    // The cases run in order on one tree, each starting from whatever the previous case's build
    // left; only `outside` is reset every time.
    for (const Case& c : cases) {
        support::removeAll(outside);
        support::makeDirs(outside);
        support::writeFile(outside + "/keep", "x");
        c.damage();
        const std::string kept = support::readFile(outside + "/keep");
        const auto result = build();
        EXPECT_EQ(result.status, 0) << c.name << ": " << result.err;
        EXPECT_EQ(result.out, fresh.out) << c.name;
        EXPECT_EQ(result.err, "") << c.name;
        EXPECT_EQ(program(), built) << c.name;
        const auto files = keptFiles();
        // The same count plus every fresh file present with equal text means the tree holds
        // exactly a fresh build's files, with no stray ones.
        EXPECT_EQ(files.size(), freshFiles.size()) << c.name;
        for (const auto& [name, file] : freshFiles) {
            EXPECT_TRUE(files.contains(name) && files.at(name).text == file.text) << c.name << ": " << name;
        }
        // Nothing outside the project was written or removed through a link.
        std::vector<std::string> names;
        for (const support::DirEntry& entry : support::listDir(outside)) names.push_back(entry.name);
        // "lib.go" is allowed because the file-is-a-link case itself copies it there.
        EXPECT_TRUE(names == std::vector<std::string>{"keep"} ||
                    names == (std::vector<std::string>{"keep", "lib.go"}))
            << c.name;
        EXPECT_EQ(kept, "x") << c.name;
    }
}

// Go's compile errors read the same, with the .vel paths, from a kept module as from a
// fresh one, also when the kept module is the one of an earlier good build.
TEST_F(KeptTree, GoErrorsReadAsFresh) {
    // A good build first, so the failing builds below start from the kept module of a successful
    // build.
    ASSERT_EQ(build().status, 0);
    // m mixes an int and a string value, so m["b"] has type any and adding 1 fails.
    writeTree(work(), {{"p/main.vel", "fn main() {\n    let m = {\"a\": 1, \"b\": \"x\"}\n    print(m[\"b\"] + 1)\n}\n"}});
    // `kept` builds from the good tree and `again` from the tree the failing build left; both must
    // match the fresh failure exactly.
    const auto kept = build();
    const auto again = build();
    support::removeAll(project() + "/build");
    const auto fresh = build();
    EXPECT_EQ(fresh.status, 1);
    // The error names the .vel source at row 3, column 11, not a generated Go file.
    EXPECT_NE(fresh.err.find(project() + "/main.vel:3:11: E003 operação inválida: any + int"), std::string::npos)
        << fresh.err;
    for (const auto& result : {kept, again}) {
        EXPECT_EQ(result.status, fresh.status);
        EXPECT_EQ(result.out, fresh.out);
        EXPECT_EQ(result.err, fresh.err);
    }
}

// Two builds of one project at once: the second waits for the first, both succeed
// with the same program.
TEST_F(KeptTree, ConcurrentBuildsShareTheTree) {
    clitest::Outcome results[2];
    {
        // The jthread joins at the end of this scope, so both builds have finished before their
        // results are read.
        const std::jthread other([&] { results[1] = build(); });
        results[0] = build();
    }
    for (const auto& result : results) {
        EXPECT_EQ(result.status, 0) << result.err;
        // stdout is compared exactly, so a build that waited for the other must report the same
        // single line.
        EXPECT_EQ(result.out, "Compilado: " + project() + "/build/p.exe\n");
    }
    // The program the concurrent builds left must equal what one build from nothing makes.
    const std::string built = program();
    support::removeAll(project() + "/build");
    ASSERT_EQ(build().status, 0);
    EXPECT_EQ(program(), built);
}

}  // namespace
