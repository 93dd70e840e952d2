#include "platform/windows_environment.h"

#include <gtest/gtest.h>

#include "error_of.h"

namespace {

using Entries = std::vector<std::string>;

TEST(WindowsEnvironment, LaterEntriesReplaceEarlierOnesOfAnyCase) {
    const Entries entries = {"Path=C:\\Windows", "=C:=C:\\work", "GOOS=linux", "temp=C:\\t", "PATH=C:\\Go\\bin",
                             "goos=windows", "ÁGUA=1", "água=2", "GOWORK=off"};
    EXPECT_EQ(platform::windowsEnvironment(entries),
              (Entries{"=C:=C:\\work", "goos=windows", "GOWORK=off", "PATH=C:\\Go\\bin", "temp=C:\\t", "água=2"}));
}

TEST(WindowsEnvironment, KeepsEntriesWithoutValueAndDropsEmptyOnes) {
    EXPECT_EQ(platform::windowsEnvironment(Entries{"B=1", "", "odd", "A="}), (Entries{"odd", "A=", "B=1"}));
    EXPECT_EQ(platform::windowsEnvironment(Entries{}), Entries{});
}

TEST(WindowsEnvironment, RefusesNul) {
    EXPECT_EQ(testing_support::errorOf([] { platform::windowsEnvironment(Entries{"A=1", std::string("B=x\0y", 5)}); }),
              "exec: environment variable contains NUL");
}

}  // namespace
