/*
 * Exercises the support file helpers against the texts and behaviour of Go's path/filepath and os
 * packages: path spelling, errno wording, whole-file reads and writes, modes under the umask,
 * folder creation, recursive removal, link-aware kinds, sorted walks, refusal of special files,
 * file stamps, temporary folders and the current folder. Each fixture test gets a fresh TempDir,
 * and at() names entries inside it. Failures are compared as whole message texts through errorOf,
 * which gives the thrown text, or "<no error>" when the call returns. makeLink, permissions and
 * realPath call POSIX directly, so the checks do not lean on the code under test.
 */
#include "support/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "scoped_env.h"
#include "special_files.h"
#include "support/error.h"
#include "error_of.h"
#include "watchdog.h"

namespace {

using testing_support::errorOf;
using support::WalkEntry;
using testing_support::ScopedEnv;

// ASSERT_EQ inside a void helper ends only this helper on failure, not the calling test. The
// target is stored as written, so a relative target such as "dir" resolves against the folder that
// holds the link.
void makeLink(const std::string& target, const std::string& link) {
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0) << link;
}

// Uses lstat, so a link reports its own mode bits rather than its target's. On failure it returns
// 0xFFFF, which no value masked with 07777 (at most 4095) can equal, so a missing path fails every
// expectation.
unsigned permissions(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0xFFFF;
    // Keeps the permission bits plus setuid, setgid and sticky, and drops the file-type bits of
    // st_mode.
    return info.st_mode & 07777;
}

// Resolves with the C library's realpath as an independent reference, and gives an empty string
// when resolution fails.
std::string realPath(const std::string& path) {
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

// Sets the process umask for one scope.
class ScopedUmask {
public:
    // umask swaps in the new mask and returns the old one, which the destructor puts back. The
    // mask belongs to the whole process, not to one thread.
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

// Outputs of Go's filepath.Clean, filepath.Dir and filepath.Base for the same inputs.
TEST(PathText, CleanParentAndBaseMatchGo) {
    struct Case {
        const char* path;
        const char* clean;
        const char* dir;
        const char* base;
    };
    const Case cases[] = {
        {"", ".", ".", "."},
        {".", ".", ".", "."},
        {"..", "..", ".", ".."},
        {"/", "/", "/", "/"},
        {"//", "/", "/", "/"},
        {"///a//b/", "/a/b", "/a/b", "b"},
        {"a/b/../c", "a/c", "a", "c"},
        {"a/../..", "..", ".", ".."},
        {"../../a/b/..", "../../a", "../../a/b", ".."},
        {"/../a", "/a", "/", "a"},
        {"/a/./b/.", "/a/b", "/a/b", "."},
        {"a/./../", ".", ".", ".."},
        {"abc/def/ghi/../../jkl", "abc/jkl", "abc", "jkl"},
        {"./a", "a", ".", "a"},
        {"a//b", "a/b", "a", "b"},
        {"/a/b/c/../../..", "/", "/a", ".."},
        {"/..", "/", "/", ".."},
        {"x/..", ".", "x", ".."},
        {"../a/../../b", "../../b", "../..", "b"},
        {".../..a/a..", ".../..a/a..", ".../..a", "a.."},
        {"/a/b/", "/a/b", "/a/b", "b"},
        {"a", "a", ".", "a"},
        {"/a", "/a", "/", "a"},
    };
    // Each input goes through all three functions. For "a/../..", clean drops "a" against the
    // first ".." and keeps the second, giving "..". For "/a/b/", the parent is everything before
    // the last slash, cleaned to "/a/b", while the base ignores the trailing slash and gives "b".
    // A ".." above the root is dropped, so "/.." cleans to "/".
    for (const Case& c : cases) {
        EXPECT_EQ(support::cleanPath(c.path), c.clean) << "clean " << c.path;
        EXPECT_EQ(support::parentDir(c.path), c.dir) << "dir " << c.path;
        EXPECT_EQ(support::baseName(c.path), c.base) << "base " << c.path;
    }
}

TEST(PathText, JoinPutsExactlyOneSeparatorBetween) {
    struct Case {
        const char* base;
        const char* name;
        const char* joined;
    };
    const Case cases[] = {
        {"a", "b", "a/b"},     {"a/", "b", "a/b"},     {"a", "/b", "a/b"},   {"a/", "/b", "a/b"},
        {"/", "x", "/x"},      {"", "b", "b"},         {"a", "", "a"},       {"a/./b", "../c", "a/./b/../c"},
    };
    // Only the separators where the two parts meet are merged; "." and ".." inside either part
    // stay as written, unlike with cleanPath. An empty side leaves the other side alone: "" + "b"
    // is "b" and "a" + "" is "a".
    for (const Case& c : cases) EXPECT_EQ(support::joinPath(c.base, c.name), c.joined) << c.base << " + " << c.name;
}

TEST(SystemErrors, ErrnoTextUsesGoWording) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {ENOENT, "no such file or directory"}, {EACCES, "permission denied"},
        {EISDIR, "is a directory"},            {ENOTDIR, "not a directory"},
        {EIO, "input/output error"},           {73, "RFS specific error"},  // strerror says "rFS"/"RFS"
        {41, "errno 41"},                      {200, "errno 200"},
    };
    // Codes with a known meaning use Go's lowercase wording rather than the C library's strerror
    // text, whose capitals and phrasing differ between libraries. A code with no text reads
    // "errno" followed by its number.
    for (const Case& c : cases) EXPECT_EQ(support::errnoText(c.code), c.text) << c.code;
    // throwPathError throws the operation, a space, the path, a colon and the errno text, which is
    // the layout every failure text below follows.
    EXPECT_EQ(errorOf([] { support::throwPathError("open", "/p/x", ENOENT); }),
              "open /p/x: no such file or directory");
}

class FilesTest : public ::testing::Test {
protected:
    // Made anew for each test and, as TempDirTest shows, removed with all its content when the
    // fixture is destroyed.
    support::TempDir temp{"velora-files-test-"};
    // Joins with a literal slash instead of joinPath, so expected error texts spell the path
    // exactly as it was passed in.
    std::string at(const std::string& name) const { return temp.path() + "/" + name; }
};

// Texts as Go's os package prints them for the same failures.
TEST_F(FilesTest, FailuresReadAsGoReportsThem) {
    // A folder and a file, placed to provoke the is-a-directory and not-a-directory failures.
    support::makeDirs(at("d"));
    support::writeFile(at("f"), "x");
    struct Case {
        std::function<void()> action;
        std::string text;
    };
    // The operation word names the step that failed: reading a folder opens fine and fails on
    // read, while writing one fails on open. makeDirs reports the first ancestor that is not a
    // folder, "f", not the full path asked for, and the empty path fails mkdir with an empty name.
    // removeAll refuses any path whose last element is "." with Go's RemoveAll wording.
    const Case cases[] = {
        {[&] { support::readFile(at("nope")); }, "open " + at("nope") + ": no such file or directory"},
        {[&] { support::readFile(at("d")); }, "read " + at("d") + ": is a directory"},
        {[&] { support::writeFile(at("d"), "x"); }, "open " + at("d") + ": is a directory"},
        {[&] { support::writeFile(at("nodir/x"), "x"); }, "open " + at("nodir/x") + ": no such file or directory"},
        {[&] { support::makeDirs(at("f/sub")); }, "mkdir " + at("f") + ": not a directory"},
        {[&] { support::makeDirs(at("f")); }, "mkdir " + at("f") + ": not a directory"},
        {[&] { support::makeDirs(""); }, "mkdir : no such file or directory"},
        {[&] { support::removeAll(at("f/x")); }, "unlinkat " + at("f/x") + ": not a directory"},
        {[&] { support::removeAll(at("d/.")); }, "RemoveAll " + at("d/.") + ": invalid argument"},
        {[&] { support::removeAll("."); }, "RemoveAll .: invalid argument"},
        {[&] { support::walkSorted(at("nope")); }, "lstat " + at("nope") + ": no such file or directory"},
    };
    // Each action must throw; errorOf gives the message text that is compared.
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.action), c.text);
}

TEST_F(FilesTest, WriteThenReadKeepsEveryByte) {
    // The length is given so the embedded NUL does not cut the literal short. NUL, CR LF and a
    // byte above 0x7f must all survive unchanged.
    std::string data("a\0b\r\n\xff", 6);
    support::writeFile(at("bin"), data);
    EXPECT_EQ(support::readFile(at("bin")), data);

    // 3 * 65536 + 17 is 196625 bytes: several full 64 KiB pieces and a short tail, so a read done
    // in pieces has to join all of them.
    std::string large(3 * 65536 + 17, 'z');
    // A line break in the middle catches a read that stops at the first line end.
    large[100000] = '\n';
    support::writeFile(at("bin"), large);
    EXPECT_EQ(support::readFile(at("bin")), large);

    support::writeFile(at("bin"), "short");  // truncates the longer content
    EXPECT_EQ(support::readFile(at("bin")), "short");
    // Writing nothing still creates the file, and reading it back gives an empty string rather
    // than failing.
    support::writeFile(at("empty"), "");
    EXPECT_EQ(support::readFile(at("empty")), "");
}

TEST_F(FilesTest, ModesApplyOnCreateThroughTheUmask) {
    // Each created mode is the requested one with the 022 bits cleared: 0777 becomes 0755 and 0600
    // stays 0600. The default mode of writeFile must come out as 0644 under this mask.
    ScopedUmask mask(022);
    support::writeFile(at("private"), "x", 0600);
    EXPECT_EQ(permissions(at("private")), 0600u);
    support::writeFile(at("script"), "x", 0777);
    EXPECT_EQ(permissions(at("script")), 0755u);
    support::writeFile(at("default"), "x");
    EXPECT_EQ(permissions(at("default")), 0644u);
    // An existing file keeps its bits, as with Go's os.WriteFile.
    support::writeFile(at("private"), "y", 0644);
    EXPECT_EQ(permissions(at("private")), 0600u);

    // Every level made by makeDirs gets the mode: 0750 with the 022 bits cleared is still 0750,
    // for both p and p/q/r.
    support::makeDirs(at("p/q/r"), 0750);
    EXPECT_EQ(permissions(at("p")), 0750u);
    EXPECT_EQ(permissions(at("p/q/r")), 0750u);
    // Without a mode, the folders come out 0755 under the 022 mask.
    support::makeDirs(at("s/t"));
    EXPECT_EQ(permissions(at("s/t")), 0755u);
}

TEST_F(FilesTest, MakeDirsAcceptsExistingFoldersAndOddSpellings) {
    // Doubled and trailing slashes are accepted. A second call on folders that already exist, and
    // spellings with "." parts, succeed without error.
    support::makeDirs(at("a//b/"));
    EXPECT_TRUE(support::isDirectory(at("a/b")));
    support::makeDirs(at("a/b"));
    support::makeDirs(at("a/b/."));
    support::makeDirs(at("a/./c"));
    EXPECT_TRUE(support::isDirectory(at("a/c")));
}

TEST_F(FilesTest, ExistsAndIsDirectoryFollowLinks) {
    support::makeDirs(at("dir"));
    support::writeFile(at("file"), "");
    makeLink("dir", at("dirlink"));
    makeLink("missing", at("dangling"));
    struct Case {
        const char* name;
        bool exists;
        bool directory;
    };
    // Both checks follow links: a link to a folder counts as an existing folder, and a dangling
    // link counts as missing. A path below a plain file gives false instead of throwing, although
    // the system reports not-a-directory there.
    const Case cases[] = {
        {"dir", true, true},        {"file", true, false},      {"dirlink", true, true},
        {"dangling", false, false}, {"missing", false, false},  {"file/x", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(support::exists(at(c.name)), c.exists) << c.name;
        EXPECT_EQ(support::isDirectory(at(c.name)), c.directory) << c.name;
    }
}

TEST_F(FilesTest, RemoveAllDeletesTreesButNeverFollowsLinks) {
    support::makeDirs(at("keep/inner"));
    support::writeFile(at("keep/inner/file"), "kept");
    support::makeDirs(at("tree/a/b/c"));
    support::writeFile(at("tree/a/b/c/f"), "x");
    support::writeFile(at("tree/top"), "x");
    // Links inside the tree point at a folder and a file outside it. Removing the tree must delete
    // the links themselves and leave their targets and content in place.
    makeLink(at("keep"), at("tree/a/to-keep"));
    makeLink(at("keep/inner/file"), at("tree/file-link"));

    support::removeAll(at("tree"));
    EXPECT_FALSE(support::exists(at("tree")));
    EXPECT_EQ(support::readFile(at("keep/inner/file")), "kept");

    // Removing a link given directly as the root deletes only the link.
    makeLink(at("keep"), at("alone"));
    support::removeAll(at("alone"));
    EXPECT_FALSE(support::exists(at("alone")));
    EXPECT_TRUE(support::exists(at("keep/inner/file")));

    // A missing path, a path below a missing one and the empty path are all quiet no-ops.
    support::removeAll(at("never-there"));
    support::removeAll(at("never-there/below"));
    support::removeAll("");
}

TEST_F(FilesTest, KindsFollowLinksOnlyWhenAsked) {
    using Kind = WalkEntry::Kind;
    using support::Links;
    support::makeDirs(at("dir"));
    support::writeFile(at("file"), "");
    makeLink("dir", at("dirlink"));
    makeLink("missing", at("dangling"));
    // A FIFO is neither file, folder nor link, so it must come out as Other in both modes.
    ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0644), 0);
    struct Case {
        const char* name;
        std::string followed;  // the kind with Links::Follow, or its error
        std::string kept;      // with Links::Keep
        bool missingFollowed;
        bool missingKept;
    };
    const auto kindName = [](Kind kind) {
        switch (kind) {
            case Kind::File: return "file";
            case Kind::Directory: return "directory";
            case Kind::Symlink: return "link";
            case Kind::Other: return "other";
        }
        return "?";
    };
    // Follow takes the target's kind and fails with a stat text on a dangling link. Keep reports
    // the link itself and uses lstat wording. Under a plain file, both modes fail with
    // not-a-directory.
    const Case cases[] = {
        {"dir", "directory", "directory", false, false},
        {"file", "file", "file", false, false},
        {"fifo", "other", "other", false, false},
        {"dirlink", "directory", "link", false, false},
        {"dangling", "stat " + at("dangling") + ": no such file or directory", "link", true, false},
        {"nope", "stat " + at("nope") + ": no such file or directory",
         "lstat " + at("nope") + ": no such file or directory", true, true},
        {"file/x", "stat " + at("file/x") + ": not a directory", "lstat " + at("file/x") + ": not a directory", false,
         false},
    };
    for (const Case& c : cases) {
        // Gives the kind's name, or the error text when fileKind throws. errorOf returns "<no
        // error>" when the call finished, and that selects the name.
        const auto kind = [&](Links links) {
            std::string text;
            const std::string error = errorOf([&] { text = kindName(support::fileKind(at(c.name), links)); });
            return error == "<no error>" ? text : error;
        };
        EXPECT_EQ(kind(Links::Follow), c.followed) << c.name;
        EXPECT_EQ(kind(Links::Keep), c.kept) << c.name;
        // isMissing is true only for no-such-file: the dangling link is missing only when
        // followed, and "file/x", which fails with not-a-directory, never counts as missing.
        EXPECT_EQ(support::isMissing(at(c.name), Links::Follow), c.missingFollowed) << c.name;
        EXPECT_EQ(support::isMissing(at(c.name), Links::Keep), c.missingKept) << c.name;
        // isRegularFile follows links and does not throw: it is true exactly where the followed
        // kind is file.
        EXPECT_EQ(support::isRegularFile(at(c.name)), c.followed == "file") << c.name;
    }
}

TEST_F(FilesTest, RealPathResolvesLinksAndDots) {
    support::makeDirs(at("a/b"));
    makeLink(at("a"), at("to-a"));
    // The temporary folder may itself sit under a link, so the expectations start from its
    // resolved form.
    const std::string real = realPath(temp.path());
    // Components resolve in order: to-a leads to a, b to a/b, ".." back to a, and b again to a/b.
    EXPECT_EQ(support::realPath(at("to-a/b/../b")), real + "/a/b");
    EXPECT_EQ(support::realPath(at("to-a")), real + "/a");
    // A path that does not resolve yields an empty string rather than an error.
    EXPECT_EQ(support::realPath(at("nope")), "");
}

TEST_F(FilesTest, SingleStepChangesReadAsGoReportsThem) {
    // makeDir makes a single level, and the check expects 0700 to come through as asked.
    support::makeDir(at("d"), 0700);
    EXPECT_EQ(permissions(at("d")), 0700u);
    support::writeFile(at("d/f"), "old");
    support::writeFile(at("new"), "new");
    // renameFile replaces an existing destination file, as the read of the new content shows.
    support::renameFile(at("new"), at("d/f"));
    EXPECT_EQ(support::readFile(at("d/f")), "new");
    // setFileMode reports failure by returning false instead of throwing, as the missing path
    // shows.
    EXPECT_TRUE(support::setFileMode(at("d/f"), 0600));
    EXPECT_EQ(permissions(at("d/f")), 0600u);
    EXPECT_FALSE(support::setFileMode(at("nope"), 0600));
    support::removeFile(at("d/f"));
    EXPECT_FALSE(support::exists(at("d/f")));
    support::removeFile(at("d/f"));  // already gone: no error
    // g stays as a rename source and e as a folder target for the failures below.
    support::writeFile(at("d/g"), "");
    support::makeDir(at("e"));

    struct Case {
        std::function<void()> action;
        std::string text;
    };
    // Rename failures name both paths separated by a space, in Go's wording. A file cannot replace
    // a folder.
    const Case cases[] = {
        {[&] { support::makeDir(at("d")); }, "mkdir " + at("d") + ": file exists"},
        {[&] { support::makeDir(at("x/y")); }, "mkdir " + at("x/y") + ": no such file or directory"},
        {[&] { support::removeFile(at("d")); }, "remove " + at("d") + ": is a directory"},
        {[&] { support::renameFile(at("nope"), at("d/g")); },
         "rename " + at("nope") + " " + at("d/g") + ": no such file or directory"},
        {[&] { support::renameFile(at("d/g"), at("e")); }, "rename " + at("d/g") + " " + at("e") + ": is a directory"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.action), c.text);
}

TEST_F(FilesTest, WalkIsDepthFirstWithNamesInByteOrder) {
    support::makeDirs(at("tree/a/sub"));
    support::makeDirs(at("tree/A"));
    // The names are chosen so byte order differs from a case-blind or locale order: "A" (0x41)
    // comes before "a" (0x61), and a name whose first byte is above 0x7f comes after every ASCII
    // name.
    for (const char* name : {"b", "a/z", "a/b", "a.txt", "a/sub/x", "\xc3\xa9", "A/-"}) {
        support::writeFile(at("tree/") + name, "");
    }
    makeLink("a", at("tree/link"));
    makeLink("missing", at("tree/dangling"));
    const std::string root = at("tree");
    using K = WalkEntry::Kind;
    // The root itself is not listed. A folder's entries follow it before its next sibling, so the
    // a/ entries precede "a.txt" even though '.' sorts before '/'. Links are reported as Symlink
    // and never entered, whether dangling or pointing at a folder.
    const std::vector<std::pair<std::string, K>> expected = {
        {"A", K::Directory},   {"A/-", K::File},   {"a", K::Directory},         {"a/b", K::File},
        {"a/sub", K::Directory}, {"a/sub/x", K::File}, {"a/z", K::File},         {"a.txt", K::File},
        {"b", K::File},        {"dangling", K::Symlink}, {"link", K::Symlink}, {"\xc3\xa9", K::File},
    };
    // A spelling that is not clean gives clean entry paths, as Go's filepath.Join does.
    for (const std::string& spelling : {root, root + "/./"}) {
        // Both the clean root and root + "/./" must give entry paths that start with the clean
        // root.
        const std::vector<WalkEntry> entries = support::walkSorted(spelling);
        ASSERT_EQ(entries.size(), expected.size()) << spelling;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].path, root + "/" + expected[i].first) << spelling;
            EXPECT_EQ(entries[i].kind, expected[i].second) << entries[i].path;
        }
    }
    EXPECT_TRUE(support::walkSorted(at("tree/link")).empty());  // a link to a folder is a leaf
    // A plain file or an empty folder as root yields no entries.
    EXPECT_TRUE(support::walkSorted(at("tree/b")).empty());
    support::makeDirs(at("void"));
    EXPECT_TRUE(support::walkSorted(at("void")).empty());
}

using testing_support::makeSocket;

TEST_F(FilesTest, ReadRegularFileRefusesSpecialFilesWithoutBlocking) {
    ASSERT_EQ(::mkfifo(at("fifo.vel").c_str(), 0644), 0);
    makeSocket(at("socket.vel"));
    // A device and a FIFO reached through links are refused as well, judged by the file each link
    // leads to.
    makeLink("/dev/null", at("device.vel"));
    makeLink(at("fifo.vel"), at("to-fifo.vel"));
    support::makeDirs(at("folder.vel"));
    makeLink("missing", at("dangling.vel"));
    support::writeFile(at("ok.vel"), "fn main() {}\n");
    makeLink("ok.vel", at("to-ok.vel"));

    // The watchdog spans the reads below, which must return rather than wait on a FIFO or socket.
    testing_support::Watchdog watchdog(20);
    // Anything reached that is not a regular file is refused with its own message, naming the path
    // as given, even when reached through a link.
    const std::pair<const char*, std::string> failures[] = {
        {"fifo.vel", "arquivo não regular: " + at("fifo.vel")},
        {"socket.vel", "arquivo não regular: " + at("socket.vel")},
        {"device.vel", "arquivo não regular: " + at("device.vel")},
        {"to-fifo.vel", "arquivo não regular: " + at("to-fifo.vel")},
        // Other failures keep the texts of readFile.
        {"folder.vel", "read " + at("folder.vel") + ": is a directory"},
        {"dangling.vel", "open " + at("dangling.vel") + ": no such file or directory"},
        {"nope.vel", "open " + at("nope.vel") + ": no such file or directory"},
    };
    for (const auto& [name, text] : failures) {
        EXPECT_EQ(errorOf([&] { support::readRegularFile(at(name)); }), text) << name;
    }
    // A FIFO with a writer that keeps it open would block a plain read forever.
    const int writer = ::open(at("fifo.vel").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // A byte is waiting in the pipe, yet the call must still refuse the FIFO.
    EXPECT_EQ(::write(writer, "x", 1), 1);
    EXPECT_EQ(errorOf([&] { support::readRegularFile(at("fifo.vel")); }), "arquivo não regular: " + at("fifo.vel"));
    ::close(writer);

    // A regular file is read in full, whether directly or through a link.
    EXPECT_EQ(support::readRegularFile(at("ok.vel")), "fn main() {}\n");
    EXPECT_EQ(support::readRegularFile(at("to-ok.vel")), "fn main() {}\n");
}

TEST_F(FilesTest, StampOfTheReadFileChangesWithEveryKindOfEdit) {
    const std::string path = at("main.vel");
    // Reads the file and gives the stamp that readRegularFile filled for the file it opened.
    const auto readStamp = [&] {
        support::FileStamp stamp;
        support::readRegularFile(path, &stamp);
        return stamp;
    };
    support::writeFile(path, "fn main() {}\n", 0644);
    const support::FileStamp first = readStamp();
    // While nothing has changed, fileStamp on the path agrees with the stamp taken during the
    // read.
    EXPECT_EQ(support::fileStamp(path), first);
    // "fn main() {}" is 12 characters, and the line break makes 13 bytes.
    EXPECT_EQ(first.size, 13);
    EXPECT_EQ(first.mode & 07777, 0644u);

    struct Case {
        const char* name;
        std::function<void()> edit;
    };
    // Each edit changes a different part of the stamp: first the size, then the file itself with
    // equal size and content through rename, then only the permission bits.
    const Case cases[] = {
        {"longer content", [&] { support::writeFile(path, "fn main() {}\n\n"); }},
        {"same size, new file", [&] {
             support::writeFile(at("saved"), "fn main() {}\n");
             ASSERT_EQ(::rename(at("saved").c_str(), path.c_str()), 0);
         }},
        {"permissions", [&] { ASSERT_EQ(::chmod(path.c_str(), 0600), 0); }},
    };
    // Each edit is compared with the state after the previous one, not with the first.
    support::FileStamp before = first;
    for (const Case& c : cases) {
        c.edit();
        const support::FileStamp now = readStamp();
        EXPECT_NE(now, before) << c.name;
        EXPECT_EQ(support::fileStamp(path), now) << c.name;
        before = now;
    }
    // A link put in its place: its own state is not that of the file read through it.
    support::writeFile(at("target"), "fn main() {}\n", 0600);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    makeLink(at("target"), path);
    // fileStamp describes the link itself while the read goes through it, so the two differ.
    EXPECT_NE(support::fileStamp(path), readStamp());
    ASSERT_EQ(::unlink(path.c_str()), 0);
    // Once the path is gone, fileStamp gives nullopt instead of throwing.
    EXPECT_EQ(support::fileStamp(path), std::nullopt);
}

TEST(TempDirTest, LivesInTmpdirAndGoesAwayWithItsContent) {
    support::TempDir outer("velora-outer-");
    // Points TMPDIR at another temporary folder for this test, so new folders must appear there.
    ScopedEnv tmpdir("TMPDIR", outer.path());
    std::string path;
    {
        support::TempDir temp("velora-");
        path = temp.path();
        EXPECT_EQ(support::parentDir(path), outer.path());
        // rfind with start 0 is a starts-with test on the prefix, and the next check requires
        // something after it.
        EXPECT_EQ(support::baseName(path).rfind("velora-", 0), 0u) << path;
        EXPECT_GT(support::baseName(path).size(), std::string("velora-").size());
        // The folder is made private, 0700.
        EXPECT_EQ(permissions(path), 0700u);
        support::makeDirs(temp.path() + "/deep/er");
        support::writeFile(temp.path() + "/deep/er/file", "x");
    }
    // Leaving the scope removes the folder along with its nested content.
    EXPECT_FALSE(support::exists(path));

    support::TempDir a("velora-"), b("velora-");
    // Two folders with the same prefix get different names.
    EXPECT_NE(a.path(), b.path());
}

TEST(TempDirTest, IsRemovedWhenAnExceptionLeavesTheScope) {
    std::string path;
    try {
        support::TempDir temp("velora-test-");
        path = temp.path();
        support::writeFile(temp.path() + "/f", "x");
        // The destructor runs during unwinding, so the folder is gone once the exception is
        // caught.
        throw std::runtime_error("boom");
    } catch (const std::runtime_error&) {
    }
    ASSERT_FALSE(path.empty());
    EXPECT_FALSE(support::exists(path));
}

TEST(TempDirTest, DefaultsToTmpAndReportsCreationFailures) {
    {
        // An empty TMPDIR counts as unset, and the folder goes under /tmp.
        ScopedEnv tmpdir("TMPDIR", std::string());
        support::TempDir temp("velora-");
        EXPECT_EQ(support::parentDir(temp.path()), "/tmp");
    }
    ScopedEnv tmpdir("TMPDIR", std::string("/nonexistent-velora"));
    // A failure names the pattern with a * where the random part goes, in Go's mkdirtemp wording.
    EXPECT_EQ(errorOf([] { support::TempDir temp("velora-"); }),
              "mkdirtemp /nonexistent-velora/velora-*: no such file or directory");
}

TEST(CurrentDirTest, PrefersPwdWhenItNamesTheSameFolder) {
    // The resolved working folder is the answer whenever PWD cannot be believed.
    const std::string real = realPath(".");
    {
        // With PWD unset, the resolved folder is returned.
        ScopedEnv pwd("PWD", std::nullopt);
        EXPECT_EQ(support::currentDir(), real);
    }
    support::TempDir temp("velora-cwd-");
    const std::string link = temp.path() + "/here";
    makeLink(real, link);
    {
        // A PWD naming a link that leads to the working folder is kept as written.
        ScopedEnv pwd("PWD", link);
        EXPECT_EQ(support::currentDir(), link);
    }
    ScopedEnv pwd("PWD", temp.path());  // another folder: not believed
    EXPECT_EQ(support::currentDir(), real);
}

}  // namespace
