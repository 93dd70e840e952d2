#include "gogen/format_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "gogen/gotool.h"
#include "platform/process.h"
#include "scoped_env.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

class FormatCacheTest : public ::testing::Test {
protected:
    support::TempDir temp{"velora-cache-test-"};
    std::string at(const std::string& name) const { return temp.path() + "/" + name; }

    void SetUp() override { support::writeFile(at("gofmt"), "formatter v1"); }

    compiler::FormatCache cache(const std::string& folder = "cache") const {
        return *compiler::FormatCache::open(at(folder), at("gofmt"));
    }
    // Every entry file of the cache.
    std::vector<std::string> entries(const std::string& folder = "cache") const {
        std::vector<std::string> files;
        for (const support::WalkEntry& entry : support::walkSorted(at(folder))) {
            if (entry.kind == support::WalkEntry::Kind::File && support::baseName(entry.path) != "trimmed") {
                files.push_back(entry.path);
            }
        }
        return files;
    }
};

TEST_F(FormatCacheTest, KeepsResultsPerInputAndFormatter) {
    cache().store("package p\nfunc f( ) {}\n", "package p\n\nfunc f() {}\n");
    EXPECT_EQ(cache().lookup("package p\nfunc f( ) {}\n"), "package p\n\nfunc f() {}\n");
    EXPECT_EQ(cache().lookup("package p\nfunc f() {}\n"), std::nullopt);
    ASSERT_EQ(entries().size(), 1u);
    EXPECT_EQ(fs::status(entries()[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // Another formatter (a Go update) does not see the results of the old one.
    support::writeFile(at("gofmt"), "formatter v2, longer");
    EXPECT_EQ(cache().lookup("package p\nfunc f( ) {}\n"), std::nullopt);
    EXPECT_FALSE(compiler::FormatCache::open(at("cache"), at("no-gofmt")).has_value());
}

TEST_F(FormatCacheTest, DamagedEntriesAreMisses) {
    const std::vector<std::pair<const char*, std::string>> damages = {
        {"text changed", "package q\n"},
        {"empty", ""},
        {"digest only", std::string(64, 'a')},
    };
    for (const auto& [name, replacement] : damages) {
        SCOPED_TRACE(name);
        cache().store("in", "package p\n");
        ASSERT_EQ(entries().size(), 1u);
        std::string entry = support::readFile(entries()[0]);
        entry = replacement == "package q\n" ? entry.substr(0, 65) + replacement : replacement;
        support::writeFile(entries()[0], entry);
        EXPECT_EQ(cache().lookup("in"), std::nullopt);
        support::removeAll(at("cache"));
    }
}

TEST_F(FormatCacheTest, AFolderThatCannotBeWrittenIsAnEmptyCache) {
    // The folder turns into a file after the cache was opened (permissions would not
    // stop a test run as root).
    const compiler::FormatCache unwritable = cache();
    support::removeAll(at("cache"));
    support::writeFile(at("cache"), "");
    unwritable.store("in", "out");
    EXPECT_EQ(unwritable.lookup("in"), std::nullopt);
    unwritable.trim();
}

// Entries become code in the user's programs: a folder others can write is no cache.
TEST_F(FormatCacheTest, OnlyAFolderNobodyElseCanWriteIsUsed) {
    support::writeFile(at("file"), "");
    EXPECT_FALSE(compiler::FormatCache::open(at("file/cache"), at("gofmt")).has_value());
    for (const char* folder : {"shared/cache", "open/gofmt"}) {
        support::makeDirs(at(folder), 0700);
    }
    fs::permissions(at("shared/cache"), fs::perms::others_write, fs::perm_options::add);
    EXPECT_FALSE(compiler::FormatCache::open(at("shared/cache"), at("gofmt")).has_value());
    fs::permissions(at("open"), fs::perms::group_write, fs::perm_options::add);
    EXPECT_FALSE(compiler::FormatCache::open(at("open/gofmt"), at("gofmt")).has_value());
    EXPECT_TRUE(compiler::FormatCache::open(at("fresh/gofmt"), at("gofmt")).has_value());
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
    EXPECT_EQ(entries("home-cache/velora/gofmt").size(), 1u) << "only the formatted file is kept";

    // The second time the cache answers: its entry, made to differ from what gofmt
    // would write, is what lands in the file. Errors are never cached.
    const std::string entry = entries("home-cache/velora/gofmt")[0];
    const std::string marked = canonical + "// from the cache\n";
    support::writeFile(entry, compiler::sha256Hex(marked) + "\n" + marked);
    support::writeFile(at("a.go"), messy);
    EXPECT_EQ(compiler::formatGoFiles({at("a.go"), at("bad.go")}),
              (std::vector<std::optional<std::string>>{std::nullopt, "3:1: expected declaration, found x"}));
    EXPECT_EQ(support::readFile(at("a.go")), marked);
}

}  // namespace
