#include <gtest/gtest.h>

#include <map>

#include "setup/path_removal.h"

namespace {

using setup::PathHost;

struct Case {
    const char* path;
    const char* first;
    const char* expected;
};

setup::VariableLookup lookupIn(std::map<std::string, std::string> variables, PathHost host) {
    return [variables, host](std::string_view name) -> std::optional<std::string> {
        for (const auto& [key, value] : variables) {
            const bool same = host == PathHost::Windows ? std::equal(key.begin(), key.end(), name.begin(), name.end(),
                                                                     [](char a, char b) {
                                                                         return std::tolower(a) == std::tolower(b);
                                                                     })
                                                        : key == name;
            if (same) return value;
        }
        return std::nullopt;
    };
}

TEST(SetupPathRemoval, WindowsRegistryValues) {
    const std::vector<std::string> removal = {R"(D:\Tools\Velora\bin)", R"(C:\Velora\bin)",
                                              R"(C:\Users\Ana\AppData\Local\Velora\bin\)"};
    const auto lookup = lookupIn({{"LOCALAPPDATA", R"(C:\Users\Ana\AppData\Local)"}}, PathHost::Windows);
    const Case cases[] = {
        // Quotes, a trailing backslash and a variable: the entry goes, the others keep order and text.
        {R"(C:\Windows;"%LOCALAPPDATA%\Velora\bin\";D:\Go\bin)", "", R"(C:\Windows;D:\Go\bin)"},
        {R"("C:\Velora\bin";C:\x)", "", R"(C:\x)"},
        // Case is ignored, in the folder and in the variable's name.
        {R"(c:\VELORA\bin\;%localappdata%\velora\BIN;C:\y)", "", R"(C:\y)"},
        {R"(C:\Users\Ana\AppData\Local\Velora\bin;C:\y)", "", R"(C:\y)"},
        // Blank entries go, surrounding blanks do not hide a match.
        {R"(  C:\Velora\bin  ;;C:\a; )", "", R"(C:\a)"},
        // An expandable PATH stays expandable: other entries are never expanded.
        {R"(%SystemRoot%\system32;%USERPROFILE%\go\bin;%UNSET%\bin;C:\Velora\bin)", "",
         R"(%SystemRoot%\system32;%USERPROFILE%\go\bin;%UNSET%\bin)"},
        // Install puts its folder first, once.
        {R"(C:\Windows;D:\Tools\Velora\bin)", R"(D:\Tools\Velora\bin)", R"(D:\Tools\Velora\bin;C:\Windows)"},
        {"", R"(D:\Tools\Velora\bin)", R"(D:\Tools\Velora\bin)"},
        // Near misses stay.
        {R"(C:\Velora\bin2;C:\Velora;D:\Tools\Velora\bin\x)", "", R"(C:\Velora\bin2;C:\Velora;D:\Tools\Velora\bin\x)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(setup::rewritePathValue(c.path, removal, c.first, PathHost::Windows, lookup), c.expected) << c.path;
    }
}

TEST(SetupPathRemoval, UnixValues) {
    const std::vector<std::string> removal = {"/home/ana/.local/share/Velora/bin", "/opt/velora/bin"};
    const auto lookup = lookupIn({{"HOME", "/home/ana"}}, PathHost::Unix);
    const Case cases[] = {
        {"/usr/bin:/opt/velora/bin/:/bin", "", "/usr/bin:/bin"},
        {"\"$HOME/.local/share/Velora/bin\":/bin", "", "/bin"},
        {"${HOME}/.local/share/Velora/bin:/bin", "", "/bin"},
        // Case matters on Unix; an unset variable is empty.
        {"/OPT/velora/bin:$UNSET/opt/velora/bin", "", "/OPT/velora/bin"},
        {"/usr/bin::/bin", "/opt/velora/bin", "/opt/velora/bin:/usr/bin:/bin"},
        // A backslash makes the next character literal, as in the shell.
        {"/opt/velora/\\$HOME/bin:/bin", "", "/opt/velora/\\$HOME/bin:/bin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(setup::rewritePathValue(c.path, removal, c.first, PathHost::Unix, lookup), c.expected) << c.path;
    }
}

TEST(SetupPathRemoval, CheckingThePersistedValue) {
    EXPECT_TRUE(setup::pathValueHolds(R"(d:\tools\velora\BIN;C:\x)", R"(D:\Tools\Velora\bin)", PathHost::Windows));
    EXPECT_FALSE(setup::pathValueHolds(R"(C:\x;D:\Tools\Velora)", R"(D:\Tools\Velora\bin)", PathHost::Windows));
    EXPECT_FALSE(setup::pathValueHolds("/Opt/velora/bin:/x", "/opt/velora/bin", PathHost::Unix));
}

}  // namespace
