/*
 * Checks that compiler::stdlibText gives each standard package's lib.go text exactly as it is on
 * disk under VELORA_SOURCE_DIR/stdlib, and gives nothing for any name that is not a bare package
 * folder name.
 */
#include "gogen/stdlib_texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "support/files.h"

namespace {

const std::string kStdlibDir = std::string(VELORA_SOURCE_DIR) + "/stdlib";

// Reads in binary mode so that \r\n and non-ASCII bytes reach the comparison unchanged. A failed
// open is reported but still yields an empty string, so the comparison that follows fails as well.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(StdlibTexts, ServerPackagesAreEmbedded) {
    for (const char* name : {"http", "json", "env", "fs"}) {
        const auto text = compiler::stdlibText(name);
        ASSERT_TRUE(text.has_value()) << name;
        EXPECT_EQ(*text, fileBytes(kStdlibDir + "/" + name + "/lib.go")) << name;
    }
}

// Every package folder with a lib.go is embedded exactly as it is on disk, so a
// stale build or a lossy conversion (line ends, non-ASCII bytes) shows up here.
TEST(StdlibTexts, EveryPackageMatchesItsFileByteForByte) {
    int packages = 0;
    for (const support::DirEntry& entry : support::listDir(kStdlibDir)) {
        const std::string libPath = kStdlibDir + "/" + entry.name + "/lib.go";
        if (entry.kind != support::WalkEntry::Kind::Directory || !support::exists(libPath)) continue;
        ++packages;
        const auto text = compiler::stdlibText(entry.name);
        ASSERT_TRUE(text.has_value()) << entry.name;
        EXPECT_EQ(*text, fileBytes(libPath)) << entry.name;
    }
    // Keeps the loop from passing with nothing checked when the listing finds no packages. At
    // least the four server packages above must be counted.
    EXPECT_GE(packages, 4);
}

TEST(StdlibTexts, UnknownNamesGiveNothing) {
    // Other casing, a trailing slash, path prefixes and the file name are each refused, so lookup
    // takes only the exact folder name.
    for (const char* name : {"", "HTTP", "http/", "stdlib/http", "http/lib.go", "lib", "net/http"}) {
        EXPECT_FALSE(compiler::stdlibText(name).has_value()) << '"' << name << '"';
    }
}

}  // namespace
