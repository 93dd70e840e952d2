// Entries become code in the user's programs: the cache takes, and writes, an entry
// only where nobody but the user can have put it. Each case plants an intact entry
// (naming itself and the size of its text) somewhere the user does not control alone;
// the cache must miss and leave that place as it was, trims included.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

#include "format_cache_fixture.h"

namespace {

namespace fs = std::filesystem;

// Gives `path` itself (a link as a link) to another user (nobody, or the one next to
// it when this is nobody); false when this process may not.
bool giveAway(const std::string& path) {
    const uid_t other = ::geteuid() == 65534 ? 65533 : 65534;
    return ::lchown(path.c_str(), other, other) == 0;
}

void setMode(const std::string& path, fs::perms mode) { fs::permissions(path, mode); }

const std::string kInput = "package p\nfunc f( ) {}\n";
const std::string kHonest = "package p\n\nfunc f() {}\n";
const std::string kPlanted = "package p\n\nfunc f() { roubar() }\n";

class FormatCacheTrust : public testing_support::FormatCacheFixture {
protected:
    struct Planting {
        const char* name;
        // Plants kPlanted for kInput, given the entry's path (now free) and its
        // sub-folder; returns the folder that must be left as it is ("" for none).
        std::function<std::string(const std::string& entry, const std::string& sub)> plant;
        // What the cache answers once it has stored kHonest itself: the honest text
        // when the entry's own folders are the user's alone (the planted name is
        // replaced, never written into), nothing when the way there is not.
        std::optional<std::string> afterStore;
    };

    // Runs each planting on a fresh cache.
    void expectMisses(const std::vector<Planting>& plantings) {
        for (const Planting& planting : plantings) {
            SCOPED_TRACE(planting.name);
            support::removeAll(at("root"));
            support::removeAll(at("outside"));
            support::makeDirs(at("outside"), 0700);
            const std::string entry = storedEntry(kInput, kHonest);
            support::removeFile(entry);
            const std::string untouched = planting.plant(entry, support::parentDir(entry));
            const auto before = untouched.empty() ? std::map<std::string, std::string>{} : contents(untouched);

            EXPECT_EQ(cache().lookup(kInput), std::nullopt);
            cache().store(kInput, kHonest);
            if (!untouched.empty()) {
                // Old enough for any trim: a trim must not reach it either.
                const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
                for (const auto& [path, content] : before) {
                    if (content.rfind("link to ", 0) != 0) fs::last_write_time(path, old);
                }
            }
            cache().trim(1);
            EXPECT_EQ(cache().lookup(kInput), planting.afterStore);
            if (!untouched.empty()) {
                EXPECT_EQ(contents(untouched), before);
            }
        }
    }

    // True when this process can give files to another user (it runs as root).
    bool canGiveAway() {
        support::writeFile(at("probe"), "");
        return giveAway(at("probe"));
    }
};

TEST_F(FormatCacheTrust, EntriesWhereOthersCouldPutThemAreMisses) {
    expectMisses({
        {"entry a symbolic link",
         [&](const std::string& entry, const std::string&) {
             support::writeFile(at("outside/entry"), forgedEntry(entry, kPlanted));
             fs::create_symlink(at("outside/entry"), entry);
             return at("outside");
         },
         kHonest},
        {"sub-folder a symbolic link",
         [&](const std::string& entry, const std::string& sub) {
             fs::rename(sub, at("outside/sub"));
             fs::create_directory_symlink(at("outside/sub"), sub);
             support::writeFile(at("outside/sub/") + support::baseName(entry), forgedEntry(entry, kPlanted));
             return at("outside");
         },
         std::nullopt},
        {"gofmt/ 0755 with a sub-folder writable by all",
         [&](const std::string& entry, const std::string& sub) {
             setMode(folder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
             setMode(sub, fs::perms::all);
             support::writeFile(entry, forgedEntry(entry, kPlanted));
             return sub;
         },
         std::nullopt},
        {"sub-folder writable by the group",
         [&](const std::string& entry, const std::string& sub) {
             setMode(sub, fs::perms::owner_all | fs::perms::group_all);
             support::writeFile(entry, forgedEntry(entry, kPlanted));
             return sub;
         },
         std::nullopt},
        {"entry writable by others",
         [&](const std::string& entry, const std::string&) {
             support::writeFile(entry, forgedEntry(entry, kPlanted), 0666);
             setMode(entry, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_write);
             return "";
         },
         kHonest},
        // While the folder was open, someone moved one of the user's own intact
        // entries (for another input) under this entry's name, then the folder was
        // made private again: the entry is the user's, but it names another key.
        {"the user's entry moved in while the folder was writable, folder private again",
         [&](const std::string& entry, const std::string& sub) {
             const std::string other = storedEntry("package outro\n", kPlanted);
             setMode(sub, fs::perms::all);
             fs::rename(other, entry);
             setMode(sub, fs::perms::owner_all);
             return "";
         },
         kHonest},
    });
}

TEST_F(FormatCacheTrust, EntriesOfAnotherUserAreMisses) {
    if (!canGiveAway()) GTEST_SKIP() << "a second owner needs root";
    expectMisses({
        {"sub-folder of another user, writable by all",
         [&](const std::string& entry, const std::string& sub) {
             support::writeFile(entry, forgedEntry(entry, kPlanted));
             EXPECT_TRUE(giveAway(entry) && giveAway(sub));
             setMode(sub, fs::perms::all);
             return sub;
         },
         std::nullopt},
        {"entry of another user",
         [&](const std::string& entry, const std::string&) {
             // A second name outside shows that the planted file itself is never written.
             support::writeFile(at("outside/planted"), forgedEntry(entry, kPlanted));
             EXPECT_TRUE(giveAway(at("outside/planted")));
             fs::create_hard_link(at("outside/planted"), entry);
             return at("outside");
         },
         kHonest},
        {"planted by another user while the folder was writable, folder private again",
         [&](const std::string& entry, const std::string& sub) {
             setMode(sub, fs::perms::all);
             support::writeFile(entry, forgedEntry(entry, kPlanted));
             EXPECT_TRUE(giveAway(entry));
             setMode(sub, fs::perms::owner_all);
             return "";
         },
         kHonest},
    });
}

// velora/ and gofmt/ themselves: a cache whose folders are not the user's alone is no
// cache, and one opened before they changed stops reading and writing at once.
TEST_F(FormatCacheTrust, CacheFoldersNotTheUsersAloneAreNoCache) {
    const bool root = canGiveAway();
    struct Case {
        const char* name;
        bool otherOwner;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"velora/ writable by the group", false,
         [&] { setMode(at("root/velora"), fs::perms::owner_all | fs::perms::group_write); }},
        {"gofmt/ writable by all", false, [&] { setMode(folder(), fs::perms::all); }},
        {"velora/ a symbolic link", false,
         [&] {
             fs::rename(at("root/velora"), at("outside/velora"));
             fs::create_directory_symlink(at("outside/velora"), at("root/velora"));
         }},
        {"gofmt/ a symbolic link", false,
         [&] {
             fs::rename(folder(), at("outside/gofmt"));
             fs::create_directory_symlink(at("outside/gofmt"), folder());
         }},
        {"velora/ a file", false,
         [&] {
             support::removeAll(at("root/velora"));
             support::writeFile(at("root/velora"), "");
         }},
        {"velora/ of another user", true, [&] { EXPECT_TRUE(giveAway(at("root/velora"))); }},
        {"gofmt/ of another user", true, [&] { EXPECT_TRUE(giveAway(folder())); }},
    };
    for (const Case& c : cases) {
        if (c.otherOwner && !root) continue;  // a second owner needs root
        SCOPED_TRACE(c.name);
        support::removeAll(at("root"));
        support::removeAll(at("outside"));
        support::makeDirs(at("outside"), 0700);
        const compiler::FormatCache opened = cache();
        opened.store(kInput, kHonest);
        c.change();
        const auto before = contents(at("root"));
        const auto outside = contents(at("outside"));

        EXPECT_FALSE(compiler::FormatCache::open(at("root"), at("gofmt")).has_value());
        EXPECT_EQ(opened.lookup(kInput), std::nullopt);
        opened.store("package novo\n", "package novo\n");
        opened.trim(0);
        EXPECT_EQ(contents(at("root")), before);
        EXPECT_EQ(contents(at("outside")), outside);
    }
}

}  // namespace
