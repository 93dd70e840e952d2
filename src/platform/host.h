// Facts about the machine the program runs on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Go names of the host operating system and processor ("linux", "amd64").
std::string_view hostOS() noexcept;
std::string_view hostArch() noexcept;

// Full path of the running executable; empty when it cannot be determined.
std::string executablePath();

// Value of an environment variable, or empty.
std::string getEnv(const char* name);

// PATH split into entries by the host's list rules, as Go's filepath.SplitList: ":"
// here, empty entries kept; on Windows ";" with double-quoted segments kept together
// and the quotes removed (see path_list.h).
std::vector<std::string> splitPathList(std::string_view list);

// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config. Throws when
// neither can be determined.
std::string userConfigDir();

// The user's cache folder: $XDG_CACHE_HOME, else ~/.cache. Throws when neither can
// be determined.
std::string userCacheDir();

// Whether `folder` exists, belongs to the user running this program and can be
// written by nobody else, so that what lies in it was put there by this user.
bool privateFolder(const std::string& folder);

// Name of the executable file of a program on this host ("velora" here, "velora.exe" on Windows).
std::string executableName(std::string_view program);

}  // namespace platform
