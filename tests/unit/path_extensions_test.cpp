// Expected values follow Go's exec.LookPath on Windows.
#include "platform/path_extensions.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// An empty PATHEXT falls back to four defaults. Entries are lowercased, empty entries are skipped
// and ps1 gains a dot. A lone ";" yields no extensions at all rather than the defaults.
TEST(PathExtensions, ReadsPathextAsGoDoes) {
    const struct {
        std::string pathext;
        Names extensions;
    } cases[] = {
        {"", {".com", ".exe", ".bat", ".cmd"}},
        {".COM;.EXE;.BAT;.CMD;.VBS;.JS;.MSC", {".com", ".exe", ".bat", ".cmd", ".vbs", ".js", ".msc"}},
        {";.Exe;;ps1;", {".exe", ".ps1"}},
        {";", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::executableExtensions(c.pathext), c.extensions) << c.pathext;
}

TEST(PathExtensions, TriesANameWithAnExtensionAsItIsFirst) {
    const Names extensions = {".com", ".exe"};
    const struct {
        std::string file;
        Names candidates;
    } cases[] = {
        {R"(C:\go\bin\go)", {R"(C:\go\bin\go.com)", R"(C:\go\bin\go.exe)"}},
        {"go.exe", {"go.exe", "go.exe.com", "go.exe.exe"}},
        {"foo.bat", {"foo.bat", "foo.bat.com", "foo.bat.exe"}},
        {R"(C:\v1.2\go)", {R"(C:\v1.2\go.com)", R"(C:\v1.2\go.exe)"}},
        {"c:.x", {"c:.x", "c:.x.com", "c:.x.exe"}},
    };
    // A name that already has an extension is tried bare first, then with each extension appended.
    // The dot in C:\v1.2 belongs to a folder, so go there gets only the appended forms.
    for (const auto& c : cases) EXPECT_EQ(platform::executableCandidates(c.file, extensions), c.candidates) << c.file;
    // With no extensions, the bare name is the only candidate.
    EXPECT_EQ(platform::executableCandidates(R"(C:\go\bin\go)", {}), Names{R"(C:\go\bin\go)"});
}

TEST(PathExtensions, ListedExtensionsCompareWithoutCase) {
    const Names extensions = platform::executableExtensions("");
    EXPECT_TRUE(platform::hasListedExtension(R"(C:\Go\bin\GO.EXE)", extensions));
    EXPECT_TRUE(platform::hasListedExtension("run.Cmd", extensions));
    EXPECT_FALSE(platform::hasListedExtension("go", extensions));
    // Only the last element's extension counts, not that of a folder.
    EXPECT_FALSE(platform::hasListedExtension(R"(C:\x.exe\go)", extensions));
    // .ps1 is not among the four defaults.
    EXPECT_FALSE(platform::hasListedExtension("script.ps1", extensions));
}

TEST(PathExtensions, RecognizesBatchFilesAsWindowsOpensThem) {
    // Trailing dots and spaces are ignored before the extension is read.
    for (const char* path : {R"(C:\x\run.bat)", "RUN.CMD", "run.Bat", "run.bat.", "run.cmd . "}) {
        EXPECT_TRUE(platform::isBatchFile(path)) << path;
    }
    // Only the final extension counts, and bat, a lone dot or an empty path have none.
    for (const char* path : {"run.exe", "run.bat.exe", R"(C:\a.bat\run)", "bat", ".", ""}) {
        EXPECT_FALSE(platform::isBatchFile(path)) << path;
    }
}

}  // namespace
