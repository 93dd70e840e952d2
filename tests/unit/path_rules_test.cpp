// The path rules of both hosts against the tables of Go's path/filepath tests
// (path_test.go), which hold for Unix and, with the Windows rows, for Windows.
#include "support/path_rules.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "support/files.h"
#include "support/unicode.h"

namespace {

struct PathCase {
    std::string_view path;
    std::string_view result;
};

struct JoinCase {
    std::string_view base;
    std::string_view name;
    std::string_view joined;
};

std::string fromSlash(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '/') c = '\\';
    }
    return out;
}

// Go's cleantests: the same on both hosts, with "\" written on Windows.
const PathCase kCleanBoth[] = {
    {"abc", "abc"},
    {"abc/def", "abc/def"},
    {"a/b/c", "a/b/c"},
    {".", "."},
    {"..", ".."},
    {"../..", "../.."},
    {"../../abc", "../../abc"},
    {"/abc", "/abc"},
    {"/", "/"},
    {"", "."},
    {"abc/", "abc"},
    {"abc/def/", "abc/def"},
    {"a/b/c/", "a/b/c"},
    {"./", "."},
    {"../", ".."},
    {"../../", "../.."},
    {"/abc/", "/abc"},
    {"abc//def//ghi", "abc/def/ghi"},
    {"abc//", "abc"},
    {"abc/./def", "abc/def"},
    {"/./abc/def", "/abc/def"},
    {"abc/.", "abc"},
    {"abc/def/ghi/../jkl", "abc/def/jkl"},
    {"abc/def/../ghi/../jkl", "abc/jkl"},
    {"abc/def/..", "abc"},
    {"abc/def/../..", "."},
    {"/abc/def/../..", "/"},
    {"abc/def/../../..", ".."},
    {"/abc/def/../../..", "/"},
    {"abc/def/../../../ghi/jkl/../../../mno", "../../mno"},
    {"/../abc", "/abc"},
    {"a/../b:/../../c", "../c"},
    {"abc/./../def", "def"},
    {"abc//./../def", "def"},
    {"abc/../../././../def", "../../def"},
};

TEST(PathRules, UnixClean) {
    const PathCase unixOnly[] = {{"//abc", "/abc"}, {"///abc", "/abc"}, {"//abc//", "/abc"}};
    for (const std::span<const PathCase> table :
         {std::span<const PathCase>(kCleanBoth), std::span<const PathCase>(unixOnly)}) {
        for (const PathCase& c : table) {
            EXPECT_EQ(support::unixCleanPath(c.path), c.result) << c.path;
            EXPECT_EQ(support::unixCleanPath(c.result), c.result) << c.result;
        }
    }
}

TEST(PathRules, WindowsClean) {
    for (const PathCase& c : kCleanBoth) {
        EXPECT_EQ(support::windowsCleanPath(c.path), fromSlash(c.result)) << c.path;
        EXPECT_EQ(support::windowsCleanPath(fromSlash(c.result)), fromSlash(c.result)) << c.result;
    }
    const PathCase cases[] = {
        {R"(c:)", R"(c:.)"},
        {R"(c:\)", R"(c:\)"},
        {R"(c:\abc)", R"(c:\abc)"},
        {R"(c:abc\..\..\.\.\..\def)", R"(c:..\..\def)"},
        {R"(c:\abc\def\..\..)", R"(c:\)"},
        {R"(c:\..\abc)", R"(c:\abc)"},
        {R"(c:..\abc)", R"(c:..\abc)"},
        {R"(c:\b:\..\..\..\d)", R"(c:\d)"},
        {R"(\)", R"(\)"},
        {R"(/)", R"(\)"},
        {R"(\\i\..\c$)", R"(\\i\..\c$)"},
        {R"(\\i\..\i\c$)", R"(\\i\..\i\c$)"},
        {R"(\\i\..\I\c$)", R"(\\i\..\I\c$)"},
        {R"(\\host\share\foo\..\bar)", R"(\\host\share\bar)"},
        {R"(//host/share/foo/../baz)", R"(\\host\share\baz)"},
        {R"(\\host\share\foo\..\..\..\..\bar)", R"(\\host\share\bar)"},
        {R"(\\.\C:\a\..\..\..\..\bar)", R"(\\.\C:\bar)"},
        {R"(\\.\C:\\\\a)", R"(\\.\C:\a)"},
        {R"(\\a\b\..\c)", R"(\\a\b\c)"},
        {R"(\\a\b)", R"(\\a\b)"},
        {R"(.\c:)", R"(.\c:)"},
        {R"(.\c:\foo)", R"(.\c:\foo)"},
        {R"(.\c:foo)", R"(.\c:foo)"},
        {R"(//abc)", R"(\\abc)"},
        {R"(///abc)", R"(\\\abc)"},
        {R"(//abc//)", R"(\\abc\\)"},
        {R"(\\?\C:\)", R"(\\?\C:\)"},
        {R"(\\?\C:\a)", R"(\\?\C:\a)"},
        // Cleaning never moves an element with a colon to the front, where it would be a drive.
        {R"(a/../c:)", R"(.\c:)"},
        {R"(a\..\c:)", R"(.\c:)"},
        {R"(a/../c:/a)", R"(.\c:\a)"},
        {R"(a/../../c:)", R"(..\c:)"},
        {R"(foo:bar)", R"(foo:bar)"},
        // Nor makes a root local device path (\??\a) out of a rooted one.
        {R"(/a/../??/a)", R"(\.\??\a)"},
        // Mixed separators, as Windows programs receive them.
        {R"(C:/proj\build/loja.exe)", R"(C:\proj\build\loja.exe)"},
        {R"(src/util\..\util/util.vel)", R"(src\util\util.vel)"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(support::windowsCleanPath(c.path), c.result) << c.path;
        EXPECT_EQ(support::windowsCleanPath(c.result), c.result) << c.result;
    }
}

// Go's jointests with two elements; Join cleans its result.
const JoinCase kJoinBoth[] = {
    {"a", "b", "a/b"},   {"a", "", "a"},     {"", "b", "b"},     {"/", "a", "/a"},   {"/", "a/b", "/a/b"},
    {"/", "", "/"},      {"/a", "b", "/a/b"}, {"a", "/b", "a/b"}, {"/a", "/b", "/a/b"}, {"a/", "b", "a/b"},
    {"a/", "", "a"},     {"", "", ""},
};

TEST(PathRules, UnixJoin) {
    for (const JoinCase& c : kJoinBoth) {
        EXPECT_EQ(support::unixJoinPath(c.base, c.name), c.joined) << c.base << " + " << c.name;
    }
    EXPECT_EQ(support::unixJoinPath("//", "a"), "/a");
}

TEST(PathRules, WindowsJoin) {
    for (const JoinCase& c : kJoinBoth) {
        EXPECT_EQ(support::windowsJoinPath(c.base, c.name), fromSlash(c.joined)) << c.base << " + " << c.name;
    }
    const JoinCase cases[] = {
        {R"(directory)", R"(file)", R"(directory\file)"},
        {R"(C:\Windows\)", R"(System32)", R"(C:\Windows\System32)"},
        {R"(C:\Windows\)", R"()", R"(C:\Windows)"},
        {R"(C:\)", R"(Windows)", R"(C:\Windows)"},
        {R"(C:)", R"(a)", R"(C:a)"},
        {R"(C:)", R"(a\b)", R"(C:a\b)"},
        {R"(C:)", R"()", R"(C:.)"},
        {R"(C:)", R"(\a)", R"(C:\a)"},
        {R"(C:.)", R"(a)", R"(C:a)"},
        {R"(C:a)", R"(b)", R"(C:a\b)"},
        {R"(\\host\share)", R"(foo)", R"(\\host\share\foo)"},
        {R"(//host/share)", R"(foo/bar)", R"(\\host\share\foo\bar)"},
        {R"(\)", R"()", R"(\)"},
        {R"(\)", R"(a)", R"(\a)"},
        {R"(\\)", R"(a)", R"(\\a)"},
        {R"(\)", R"(\\a\b)", R"(\a\b)"},
        {R"(\\a\)", R"(b)", R"(\\a\b)"},
        {R"(//)", R"(a)", R"(\\a)"},
        {R"(a:\b\c)", R"(x\..\y:\..\..\z)", R"(a:\b\z)"},
        {R"(\)", R"(??\a)", R"(\.\??\a)"},
        // A relative path written with "/" (templates, module folders) comes out in "\".
        {R"(C:\proj)", R"(build/loja.exe)", R"(C:\proj\build\loja.exe)"},
    };
    for (const JoinCase& c : cases) {
        EXPECT_EQ(support::windowsJoinPath(c.base, c.name), c.joined) << c.base << " + " << c.name;
    }
}

// Go's dirtests and basetests.
const PathCase kDirBoth[] = {
    {"", "."},         {".", "."},         {"/.", "/"},        {"/", "/"},
    {"/foo", "/"},     {"x/", "x"},        {"abc", "."},       {"abc/def", "abc"},
    {"a/b/.x", "a/b"}, {"a/b/c.", "a/b"},  {"a/b/c.x", "a/b"},
};
const PathCase kBaseBoth[] = {
    {"", "."},     {".", "."},         {"/.", "."},        {"/", "/"},         {"////", "/"},     {"x/", "x"},
    {"abc", "abc"}, {"abc/def", "def"}, {"a/b/.x", ".x"},  {"a/b/c.", "c."},   {"a/b/c.x", "c.x"},
};

TEST(PathRules, UnixDirAndBase) {
    for (const PathCase& c : kDirBoth) EXPECT_EQ(support::unixParentDir(c.path), c.result) << c.path;
    EXPECT_EQ(support::unixParentDir("////"), "/");
    for (const PathCase& c : kBaseBoth) EXPECT_EQ(support::unixBaseName(c.path), c.result) << c.path;
}

TEST(PathRules, WindowsDir) {
    for (const PathCase& c : kDirBoth) EXPECT_EQ(support::windowsParentDir(c.path), fromSlash(c.result)) << c.path;
    const PathCase cases[] = {
        {R"(c:\)", R"(c:\)"},
        {R"(c:.)", R"(c:.)"},
        {R"(c:\a\b)", R"(c:\a)"},
        {R"(c:a\b)", R"(c:a)"},
        {R"(c:a\b\c)", R"(c:a\b)"},
        {R"(\\host\share)", R"(\\host\share)"},
        {R"(\\host\share\)", R"(\\host\share\)"},
        {R"(\\host\share\a)", R"(\\host\share\)"},
        {R"(\\host\share\a\b)", R"(\\host\share\a)"},
        {R"(\\\\)", R"(\\\\)"},
        {R"(C:/proj/src/util/util.vel)", R"(C:\proj\src\util)"},
    };
    for (const PathCase& c : cases) EXPECT_EQ(support::windowsParentDir(c.path), c.result) << c.path;
}

TEST(PathRules, WindowsBase) {
    for (const PathCase& c : kBaseBoth) EXPECT_EQ(support::windowsBaseName(c.path), fromSlash(c.result)) << c.path;
    const PathCase cases[] = {
        {R"(c:\)", R"(\)"},
        {R"(c:.)", R"(.)"},
        {R"(c:\a\b)", R"(b)"},
        {R"(c:a\b)", R"(b)"},
        {R"(c:a\b\c)", R"(c)"},
        {R"(\\host\share\)", R"(\)"},
        {R"(\\host\share\a)", R"(a)"},
        {R"(\\host\share\a\b)", R"(b)"},
        {R"(C:/proj/loja/)", R"(loja)"},
    };
    for (const PathCase& c : cases) EXPECT_EQ(support::windowsBaseName(c.path), c.result) << c.path;
}

TEST(PathRules, IsAbsolute) {
    struct Case {
        std::string_view path;
        bool absolute;
    };
    // Go's isabstests: on Windows none of them is absolute without a drive, and each
    // is as absolute as on Unix with "c:" in front.
    const Case both[] = {{"", false},         {"/", true}, {"/usr/bin/gcc", true}, {"..", false},
                         {"/a/../bb", true},  {".", false}, {"./", false},          {"lala", false}};
    for (const Case& c : both) {
        EXPECT_EQ(support::unixIsAbsolute(c.path), c.absolute) << c.path;
        EXPECT_FALSE(support::windowsIsAbsolute(c.path)) << c.path;
        EXPECT_EQ(support::windowsIsAbsolute("c:" + std::string(c.path)), c.absolute) << c.path;
    }
    const Case windows[] = {
        {R"(C:\)", true},
        {R"(c\)", false},
        {R"(c::)", false},
        {R"(c:)", false},
        {R"(/)", false},
        {R"(\)", false},
        {R"(\Windows)", false},
        {R"(c:a\b)", false},
        {R"(c:\a\b)", true},
        {R"(c:/a/b)", true},
        {R"(\\host\share)", true},
        {R"(\\host\share\)", true},
        {R"(\\host\share\foo)", true},
        {R"(//host/share/foo/bar)", true},
        {R"(\\?\a\b\c)", true},
        {R"(\??\a\b\c)", true},
    };
    for (const Case& c : windows) EXPECT_EQ(support::windowsIsAbsolute(c.path), c.absolute) << c.path;
}

TEST(PathRules, WindowsVolumeName) {
    const PathCase cases[] = {
        {R"(c:/foo/bar)", R"(c:)"},
        {R"(c:)", R"(c:)"},
        {R"(c:\)", R"(c:)"},
        {R"(2:)", R"(2:)"},
        {R"()", R"()"},
        {R"(\\\host)", R"(\\\host)"},
        {R"(\\\host\)", R"(\\\host)"},
        {R"(\\\host\share)", R"(\\\host)"},
        {R"(\\\host\\share)", R"(\\\host)"},
        {R"(\\host)", R"(\\host)"},
        {R"(//host)", R"(\\host)"},
        {R"(\\host\)", R"(\\host\)"},
        {R"(//host/)", R"(\\host\)"},
        {R"(\\host\share)", R"(\\host\share)"},
        {R"(//host/share)", R"(\\host\share)"},
        {R"(\\host\share\)", R"(\\host\share)"},
        {R"(//host/share/)", R"(\\host\share)"},
        {R"(\\host\share\foo)", R"(\\host\share)"},
        {R"(//host/share/foo)", R"(\\host\share)"},
        {R"(\\host\share\\foo\\\bar\\\\baz)", R"(\\host\share)"},
        {R"(//host/share//foo///bar////baz)", R"(\\host\share)"},
        {R"(\\host\share\foo\..\bar)", R"(\\host\share)"},
        {R"(//host/share/foo/../bar)", R"(\\host\share)"},
        {R"(//.)", R"(\\.)"},
        {R"(//./)", R"(\\.\)"},
        {R"(//./NUL)", R"(\\.\NUL)"},
        {R"(//?)", R"(\\?)"},
        {R"(//?/)", R"(\\?\)"},
        {R"(//?/NUL)", R"(\\?\NUL)"},
        {R"(/??)", R"(\??)"},
        {R"(/??/)", R"(\??\)"},
        {R"(/??/NUL)", R"(\??\NUL)"},
        {R"(//./a/b)", R"(\\.\a)"},
        {R"(//./C:)", R"(\\.\C:)"},
        {R"(//./C:/)", R"(\\.\C:)"},
        {R"(//./C:/a/b/c)", R"(\\.\C:)"},
        {R"(//./UNC/host/share/a/b/c)", R"(\\.\UNC\host\share)"},
        {R"(//./UNC/host)", R"(\\.\UNC\host)"},
        {R"(//./UNC/host\)", R"(\\.\UNC\host\)"},
        {R"(//./UNC)", R"(\\.\UNC)"},
        {R"(//./UNC/)", R"(\\.\UNC\)"},
        {R"(\\?\x)", R"(\\?\x)"},
        {R"(\??\x)", R"(\??\x)"},
    };
    for (const PathCase& c : cases) EXPECT_EQ(support::windowsVolumeName(c.path), c.result) << c.path;
}

TEST(PathRules, HostRule) {
#ifdef _WIN32
    EXPECT_EQ(support::joinPath(R"(C:\proj)", "build/loja.exe"), R"(C:\proj\build\loja.exe)");
    EXPECT_EQ(support::pathSeparator(), '\\');
    EXPECT_TRUE(support::isPathSeparator('/'));
    EXPECT_TRUE(support::isAbsolutePath(R"(C:\proj)"));
    EXPECT_FALSE(support::isAbsolutePath("/proj"));
#else
    EXPECT_EQ(support::joinPath("/proj", "build/loja.exe"), "/proj/build/loja.exe");
    EXPECT_EQ(support::pathSeparator(), '/');
    EXPECT_FALSE(support::isPathSeparator('\\'));
    EXPECT_TRUE(support::isAbsolutePath("/proj"));
    EXPECT_FALSE(support::isAbsolutePath(R"(C:\proj)"));
#endif
}

// Windows compares file names without regard to case; two paths name the same folder
// when their cleaned forms are equal under simple case folding.
TEST(PathRules, WindowsPathsCompareWithoutCase) {
    struct Case {
        std::string_view a;
        std::string_view b;
        bool same;
    };
    const Case cases[] = {
        {R"(C:\Users\Ana\Velora\bin)", R"(c:\users\ANA\velora\BIN)", true},
        {R"(C:\Users\Ana\Velora\bin\)", R"(c:/users/ana/velora/bin)", true},  // after cleaning
        {R"(C:\Ärger\bin)", R"(c:\ärger\BIN)", true},
        {R"(C:\Ärger\bin)", R"(C:\Arger\bin)", false},
        {"C:\\\u212Aelvin", R"(c:\kelvin)", true},  // Kelvin sign (3 bytes) and K (1 byte)
        {"C:\\\u212Aelvin", R"(C:\KELVIN)", true},
        {"C:\\\u017Frc", R"(C:\SRC)", true},  // long s (2 bytes) and s
        {"C:\\\u017Frc", R"(c:\src)", true},
        {R"(C:\ΟΔΟΣ)", R"(c:\οδος)", true},  // capital, small and final sigma
        {R"(C:\ΟΔΟΣ)", R"(c:\οδοσ)", true},
        {R"(C:\οδος)", R"(c:\οδοσ)", true},
        {R"(C:\straße)", R"(C:\STRASSE)", false},  // no folding of one letter into two
        {R"(C:\İ)", R"(C:\i)", false},
        {R"(C:\proj)", R"(C:\proj2)", false},
        {R"(C:\proj)", R"(D:\proj)", false},
    };
    for (const Case& c : cases) {
        const std::string a = support::windowsCleanPath(c.a);
        const std::string b = support::windowsCleanPath(c.b);
        EXPECT_EQ(support::equalFold(a, b), c.same) << c.a << " | " << c.b;
        EXPECT_EQ(support::equalFold(b, a), c.same) << c.b << " | " << c.a;
    }
}

}  // namespace
