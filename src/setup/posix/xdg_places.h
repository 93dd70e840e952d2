// Where the setup program keeps things on Linux, by the XDG base-directory rules.
#pragma once

#include <string>

namespace setup::posix {

// $XDG_DATA_HOME/Velora, else ~/.local/share/Velora: the folder proposed for a first install.
std::string defaultInstallDir();
// $XDG_STATE_HOME/VeloraInstaller/install.log, else ~/.local/state/VeloraInstaller/install.log.
std::string installLogFile();
// Velora/installation.json in the user's configuration folder: what the registry keys
// hold on Windows.
std::string installRecordFile();

}  // namespace setup::posix
