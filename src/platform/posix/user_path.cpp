// The user's persistent PATH on Linux: the lines that the setup program keeps in
// ~/.profile (Windows keeps it in the registry).
#include "platform/user_path.h"

#include <vector>

#include "platform/host.h"
#include "platform/posix/profile_path_line.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"

namespace platform {

std::string readUserPathSetting() {
    const std::string home = getEnv("HOME");
    if (home.empty()) throw support::Error("$HOME is not defined");
    const std::string profile = support::joinPath(home, ".profile");
    std::string text;
    try {
        text = support::readFile(profile);
    } catch (const support::Error&) {
        if (!support::isMissing(profile, support::Links::Follow)) throw;
    }
    std::vector<std::string> folders;
    for (std::string_view line : support::split(text, '\n')) {
        if (const auto written = profileLineFolder(line)) folders.push_back(unescapeProfileFolder(*written));
    }
    if (folders.empty()) return "nenhuma linha do Velora em " + profile;
    // Each line puts its folder in front of the PATH before it: the last one comes first.
    std::string setting;
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        if (!setting.empty()) setting += ':';
        setting += *it;
    }
    return setting;
}

}  // namespace platform
