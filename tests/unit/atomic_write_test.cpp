/*
 * Tests that replaceFileAtomically writes the new content under a temporary name beside the
 * target, sets the exact mode whatever the umask, can run a last check before the rename, and
 * leaves only the target behind whether it succeeds or fails. The fixture gives each test its own
 * folder, and the helpers read a file's own mode and list a folder's names, so the tests can prove
 * that no temporary file stays. When no file can be made, error texts show the temporary name as a
 * pattern with "*" in place of its random part.
 */
#include "support/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "support/error.h"
#include "support/files.h"

namespace {

using support::replaceFileAtomically;

// Reads the mode of the path itself, never a link's target, with the setuid, setgid and sticky
// bits included; 0xFFFF lies outside the 07777 mask, so a missing file can never match an expected
// mode.
unsigned permissions(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0xFFFF;
    return info.st_mode & 07777;
}

// The tests that see two names expect them in byte order, e.g. ".x.vel.tmp-…" before "x.vel", and
// "velora" before "velora-install-…".
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : support::listDir(folder)) names.push_back(entry.name);
    return names;
}

// Every path a test builds with at lies inside its own temporary folder, so the name listings see
// only what that test made.
class AtomicWrite : public ::testing::Test {
protected:
    support::TempDir temp{"velora-atomic-"};
    std::string at(const std::string& name) const { return temp.path() + "/" + name; }
};

// The cases create a file, narrow its mode and widen it; the old content is longer than "new\n",
// so the content check also proves that no old bytes are left after the new ones.
TEST_F(AtomicWrite, ReplacesContentWithExactModeAndLeavesNoTemporaryFile) {
    const struct {
        unsigned existingMode;  // 0 when the file does not exist yet
        unsigned mode;
    } cases[] = {{0, 0644}, {0644, 0600}, {0600, 0755}};
    for (const auto& c : cases) {
        // A folder for each case, so the listing at the end shows only that case's x.vel.
        support::TempDir folder("velora-atomic-");
        const std::string path = folder.path() + "/x.vel";
        if (c.existingMode != 0) support::writeFile(path, "old content that is longer\n", c.existingMode);
        // Under umask 077, a mode that came only from open would lose the group and other bits of
        // 0644 and 0755; the old mask is put back at once so it cannot affect the later checks.
        const mode_t previousMask = ::umask(077);  // the bits are set exactly, whatever the umask
        replaceFileAtomically(path, "new\n", c.mode);
        ::umask(previousMask);
        EXPECT_EQ(support::readFile(path), "new\n");
        EXPECT_EQ(permissions(path), c.mode);
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"x.vel"});
    }
}

// Renaming a file onto a non-empty folder fails only after the content is written, so this case
// checks the clean-up after the last step.
TEST_F(AtomicWrite, FailureLeavesTheTargetAndNoTemporaryFile) {
    // A folder in the way: everything is written, then the rename fails.
    support::makeDirs(at("dir.vel/inner"));
    try {
        replaceFileAtomically(at("dir.vel"), "data", 0644);
        ADD_FAILURE() << "no error";
    } catch (const support::Error& e) {
        const std::string text(e.text());
        // rfind at position 0 is a prefix test, since the random tail of the temporary name is not
        // known.
        EXPECT_EQ(text.rfind("rename " + at(".dir.vel.tmp-"), 0), 0u) << text;
        EXPECT_NE(text.find(" " + at("dir.vel") + ": "), std::string::npos) << text;
    }
    // The folder still holds only dir.vel, and dir.vel still holds only inner, so the temporary
    // file was removed and the target was left untouched.
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"dir.vel"});
    EXPECT_EQ(namesIn(at("dir.vel")), std::vector<std::string>{"inner"});

    // A missing folder: the temporary file cannot be created.
    try {
        replaceFileAtomically(at("missing/x.vel"), "data", 0644);
        ADD_FAILURE() << "no error";
    } catch (const support::Error& e) {
        EXPECT_EQ(e.text(), "open " + at("missing/.x.vel.tmp-*") + ": no such file or directory");
    }
}

TEST_F(AtomicWrite, LastCheckRunsBeforeTheRenameAndCanStopIt) {
    const std::string path = at("x.vel");
    support::writeFile(path, "old\n");
    // When the check runs, the new content waits complete under a temporary name
    // beside the target, which still holds the old content.
    std::vector<std::string> seen;
    std::string waiting;
    // The fourth argument is the last check, called after the write and before the rename.
    replaceFileAtomically(path, "new\n", 0644, [&] {
        EXPECT_EQ(support::readFile(path), "old\n");
        seen = namesIn(temp.path());
        if (!seen.empty()) waiting = support::readFile(at(seen.front()));
    });
    EXPECT_EQ(support::readFile(path), "new\n");
    // Two names while the check runs: the temporary file comes first and the target second.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].rfind(".x.vel.tmp-", 0), 0u) << seen[0];
    EXPECT_EQ(waiting, "new\n");
    EXPECT_EQ(seen[1], "x.vel");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"x.vel"});

    // A check that throws: its error comes out, the target and the folder are as before.
    try {
        // The error thrown by the check comes out unchanged, and the target keeps "new\n".
        replaceFileAtomically(path, "newer\n", 0644, [] { throw support::Error("alterado"); });
        ADD_FAILURE() << "no error";
    } catch (const support::Error& e) {
        EXPECT_EQ(e.text(), "alterado");
    }
    EXPECT_EQ(support::readFile(path), "new\n");
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"x.vel"});
}

TEST_F(AtomicWrite, ChosenTemporaryNameGivenOnlyOnceTheContentIsComplete) {
    const std::string path = at("velora");
    support::writeFile(path, "old\n");
    // The options form lets the caller choose the temporary prefix and suffix and add two
    // callbacks: written runs once the content is complete, and beforeRename runs once the file
    // has its temporary name.
    support::AtomicWriteOptions options;
    options.mode = 0755;
    options.temporaryPrefix = "velora-install-";
    options.temporarySuffix = ".tmp";
    std::vector<std::string> whileWritten;
    std::vector<std::string> beforeRename;
    options.written = [&] { whileWritten = namesIn(temp.path()); };
    options.beforeRename = [&] { beforeRename = namesIn(temp.path()); };
    replaceFileAtomically(path, "new\n", options);
    EXPECT_EQ(support::readFile(path), "new\n");
    EXPECT_EQ(permissions(path), 0755u);
    // Linux keeps the written file without a name: a process killed there leaves nothing.
    EXPECT_EQ(whileWritten, std::vector<std::string>{"velora"});
    ASSERT_EQ(beforeRename.size(), 2u);
    // Exactly eight letters or digits stand between the chosen prefix and suffix.
    EXPECT_TRUE(std::regex_match(beforeRename[1], std::regex("velora-install-[A-Za-z0-9]{8}\\.tmp"))) << beforeRename[1];
    EXPECT_EQ(namesIn(temp.path()), std::vector<std::string>{"velora"});

    try {
        replaceFileAtomically(at("missing/velora"), "data", options);
        ADD_FAILURE() << "no error";
    } catch (const support::Error& e) {
        // With a chosen prefix and suffix, the pattern puts "*" between them.
        EXPECT_EQ(e.text(), "open " + at("missing/velora-install-*.tmp") + ": no such file or directory");
    }
}

}  // namespace
