#include "gogen/format_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "format_cache_fixture.h"
#include "gogen/gotool.h"
#include "platform/process.h"
#include "scoped_env.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

using FormatCacheTest = testing_support::FormatCacheFixture;

TEST_F(FormatCacheTest, KeepsResultsPerInputAndFormatter) {
    cache().store("package p\nfunc f( ) {}\n", "package p\n\nfunc f() {}\n");
    EXPECT_EQ(cache().lookup("package p\nfunc f( ) {}\n"), "package p\n\nfunc f() {}\n");
    EXPECT_EQ(cache().lookup("package p\nfunc f() {}\n"), std::nullopt);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(fs::status(entries()[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // Another formatter (a Go update) does not see the results of the old one.
    support::writeFile(at("gofmt"), "formatter v2, longer");
    EXPECT_EQ(cache().lookup("package p\nfunc f( ) {}\n"), std::nullopt);
    EXPECT_FALSE(compiler::FormatCache::open(at("root"), at("no-gofmt")).has_value());
}

TEST_F(FormatCacheTest, DamagedEntriesAreMisses) {
    // An entry is "<its name>\n<size of the text>\n<text>"; the text is not hashed again.
    const std::vector<std::pair<const char*, std::function<std::string(const std::string&)>>> damages = {
        {"text cut", [](const std::string& entry) { return entry.substr(0, entry.size() - 1); }},
        {"text grown", [](const std::string& entry) { return entry + "x"; }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"name only", [](const std::string& entry) { return entry.substr(0, entry.find('\n') + 1); }},
        {"another name inside", [](const std::string& entry) { return std::string(32, 'a') + entry.substr(32); }},
        {"size not a number", [](const std::string& entry) {
             const std::size_t size = entry.find('\n') + 1;
             return entry.substr(0, size) + "x" + entry.substr(size + 1);
         }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        cache().store("in", "package p\n");
        ASSERT_EQ(entries().size(), 1u);
        ASSERT_EQ(cache().lookup("in"), "package p\n");
        support::writeFile(entries()[0], damage(support::readFile(entries()[0])));
        EXPECT_EQ(cache().lookup("in"), std::nullopt);
        support::removeAll(at("root"));
    }
}

TEST_F(FormatCacheTest, AFolderThatCannotBeWrittenIsAnEmptyCache) {
    // The folder turns into a file after the cache was opened (permissions would not
    // stop a test run as root).
    const compiler::FormatCache unwritable = cache();
    support::removeAll(folder());
    support::writeFile(folder(), "");
    unwritable.store("in", "out");
    EXPECT_EQ(unwritable.lookup("in"), std::nullopt);
    unwritable.trim();
}

TEST_F(FormatCacheTest, TrimRemovesEntriesUnusedForDaysAtMostOnceADay) {
    cache().store("old", "package old\n");
    cache().store("new", "package new\n");
    const auto now = fs::file_time_type::clock::now();
    for (const std::string& entry : entries()) {
        if (support::readFile(entry).find("package old") != std::string::npos) {
            fs::last_write_time(entry, now - std::chrono::hours(24 * 6));
        }
    }
    cache().trim(5);
    EXPECT_EQ(cache().lookup("old"), std::nullopt);
    EXPECT_EQ(cache().lookup("new"), "package new\n");

    // Within a day of the last trim nothing is removed.
    cache().store("old", "package old\n");
    for (const std::string& entry : entries()) fs::last_write_time(entry, now - std::chrono::hours(24 * 6));
    cache().trim(5);
    EXPECT_EQ(entries().size(), 2u);
}

TEST_F(FormatCacheTest, FormatGoFilesTakesCachedResultsWithoutTheFormatter) {
    if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
    const testing_support::ScopedEnv cacheHome("XDG_CACHE_HOME", at("home-cache"));
    const std::string messy = "package p\nfunc f( ) {x:=1\n_ = x}\n";
    const std::string canonical = "package p\n\nfunc f() {\n\tx := 1\n\t_ = x\n}\n";
    support::writeFile(at("a.go"), messy);
    support::writeFile(at("bad.go"), "package p\n\nx\n");
    EXPECT_EQ(compiler::formatGoFiles({at("a.go"), at("bad.go")}),
              (std::vector<std::optional<std::string>>{std::nullopt, "3:1: expected declaration, found x"}));
    EXPECT_EQ(support::readFile(at("a.go")), canonical);
    const std::string userFolder = at("home-cache/velora/gofmt");
    EXPECT_EQ(entries(userFolder).size(), 1u) << "only the formatted file is kept";

    // The second time the cache answers: its entry, made to differ from what gofmt
    // would write, is what lands in the file. Errors are never cached.
    const std::string entry = entries(userFolder)[0];
    const std::string marked = canonical + "// from the cache\n";
    support::writeFile(entry, forgedEntry(entry, marked));
    support::writeFile(at("a.go"), messy);
    EXPECT_EQ(compiler::formatGoFiles({at("a.go"), at("bad.go")}),
              (std::vector<std::optional<std::string>>{std::nullopt, "3:1: expected declaration, found x"}));
    EXPECT_EQ(support::readFile(at("a.go")), marked);

    // The same entry in a folder that the sub-folder's name only links to is no
    // entry of the cache: gofmt answers, and nothing is written there.
    const std::string sub = support::parentDir(entry);
    fs::rename(sub, at("elsewhere"));
    fs::create_directory_symlink(at("elsewhere"), sub);
    support::writeFile(at("a.go"), messy);
    EXPECT_EQ(compiler::formatGoFiles({at("a.go")}), (std::vector<std::optional<std::string>>{std::nullopt}));
    EXPECT_EQ(support::readFile(at("a.go")), canonical);
    EXPECT_EQ(contents(at("elsewhere")), (std::map<std::string, std::string>{
                                             {at("elsewhere/" + support::baseName(entry)), forgedEntry(entry, marked)}}));
}

}  // namespace
