// A gofmt cache in a fresh folder, with helpers to find, forge and compare entries.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gogen/format_cache.h"
#include "support/files.h"

namespace testing_support {

class FormatCacheFixture : public ::testing::Test {
protected:
    support::TempDir temp{"velora-cache-test-"};
    std::string at(const std::string& name) const { return temp.path() + "/" + name; }

    void SetUp() override { support::writeFile(at("gofmt"), "formatter v1"); }

    // The cache of root/velora/gofmt (an exception, and so a failed test, when there is none).
    compiler::FormatCache cache() const { return compiler::FormatCache::open(at("root"), at("gofmt")).value(); }
    std::string folder() const { return at("root/velora/gofmt"); }

    // Every entry file below `dir` (the cache's folder by default), links not followed.
    std::vector<std::string> entries(const std::string& dir = "") const {
        std::vector<std::string> files;
        for (const support::WalkEntry& entry : support::walkSorted(dir.empty() ? folder() : dir)) {
            if (entry.kind == support::WalkEntry::Kind::File && support::baseName(entry.path) != "trimmed") {
                files.push_back(entry.path);
            }
        }
        return files;
    }

    // Stores `formatted` for `input` and returns the path of the entry that appeared.
    std::string storedEntry(const std::string& input, const std::string& formatted) const {
        const compiler::FormatCache opened = cache();
        const std::vector<std::string> before = entries();
        opened.store(input, formatted);
        for (const std::string& path : entries()) {
            if (std::find(before.begin(), before.end(), path) == before.end()) return path;
        }
        ADD_FAILURE() << "no entry stored for " << input;
        return "";
    }

    // An intact entry holding `formatted` for the entry file at `path`: what someone who
    // knows the format would plant there.
    static std::string forgedEntry(const std::string& path, const std::string& formatted) {
        return support::baseName(path) + "\n" + std::to_string(formatted.size()) + "\n" + formatted;
    }

    // What lies below `dir`: each file's content and each link's target, by path.
    static std::map<std::string, std::string> contents(const std::string& dir) {
        std::map<std::string, std::string> found;
        for (const support::WalkEntry& entry : support::walkSorted(dir)) {
            if (entry.kind == support::WalkEntry::Kind::File) found[entry.path] = support::readFile(entry.path);
            if (entry.kind == support::WalkEntry::Kind::Symlink) {
                char target[4096];
                const ssize_t length = ::readlink(entry.path.c_str(), target, sizeof target);
                found[entry.path] = "link to " + std::string(target, length > 0 ? static_cast<std::size_t>(length) : 0);
            }
        }
        return found;
    }
};

}  // namespace testing_support
