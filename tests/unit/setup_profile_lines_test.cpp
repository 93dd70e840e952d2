// The PATH line of the shell profiles on Linux.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include "setup/posix/profile_lines.h"

namespace {

// Lookup that knows only HOME, so every other variable reads as unset.
std::optional<std::string> home(std::string_view name) {
    if (name == "HOME") return std::string("/home/ana");
    return std::nullopt;
}

TEST(SetupProfileLines, TheMarkedLine) {
    EXPECT_EQ(setup::posix::pathLine("/opt/velora/bin"), "export PATH=\"/opt/velora/bin:$PATH\"  # Velora");
    EXPECT_EQ(setup::posix::pathLine("/a \"b\"/$x`y`\\/bin"),
              "export PATH=\"/a \\\"b\\\"/\\$x\\`y\\`\\\\/bin:$PATH\"  # Velora");
}

TEST(SetupProfileLines, EarlierLinesOfRemovedFoldersGo) {
    const std::vector<std::string> removal = {"/home/ana/.local/share/Velora/bin", "/opt/velora/bin"};
    const std::string profile =
        "# mine\n"
        "export PATH=\"/opt/velora/bin:$PATH\"  # Velora\n"
        "export PATH=\"$HOME/.local/share/Velora/bin/:$PATH\"  # Velora\n"
        "export PATH=\"/other/bin:$PATH\"  # Velora\n"
        "export PATH=\"/opt/velora/bin:$PATH\"\n"
        "echo '/opt/velora/bin'  # Velora\n"
        "alias x=y";
    // Only marked lines that name a removal folder go. $HOME is expanded through the lookup, and a
    // trailing slash does not hide a match. The marked /other/bin line, the unmarked export and
    // the marked echo all stay.
    const std::string kept =
        "# mine\n"
        "export PATH=\"/other/bin:$PATH\"  # Velora\n"
        "export PATH=\"/opt/velora/bin:$PATH\"\n"
        "echo '/opt/velora/bin'  # Velora\n"
        "alias x=y";
    EXPECT_EQ(setup::posix::rewriteProfile(profile, removal, "", home), kept);
    const std::string line = setup::posix::pathLine("/opt/velora/bin");
    // A new line is added at the end with its own newline. A profile lacking a final newline gets
    // one before it, and an empty profile becomes just the line.
    EXPECT_EQ(setup::posix::rewriteProfile(profile, removal, line, home), kept + "\n" + line + "\n");
    EXPECT_EQ(setup::posix::rewriteProfile("", removal, line, home), line + "\n");
    // The line of this very folder, escaped, is recognised again.
    const std::string odd = setup::posix::pathLine("/a $b/bin");
    // The escaped text pathLine writes is read back to the plain folder, so a later run removes
    // its own line.
    EXPECT_EQ(setup::posix::rewriteProfile("x\n" + odd + "\n", {"/a $b/bin"}, "", home), "x\n");
}

}  // namespace
#endif
