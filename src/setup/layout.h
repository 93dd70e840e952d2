// The files of an installation folder <dir>.
#pragma once

#include <string>

#include "support/install_marker.h"

namespace setup {

std::string binDir(const std::string& dir);
// <dir>/bin/velora (velora.exe on Windows) and its backup <program>.previous.
std::string programPath(const std::string& dir);
std::string backupPath(const std::string& dir);
// <dir>/VeloraSetup (VeloraSetup.exe on Windows): the copy kept for maintenance.
std::string setupPath(const std::string& dir);
// <dir>/.velora-install, whose whole content is kMarkerText.
std::string markerPath(const std::string& dir);
std::string updateConfigPath(const std::string& dir);

inline constexpr const char* kMarkerText = support::kInstallMarkerText;

// The temporary files of atomicWrite: "velora-install-<random>.tmp" beside the target.
inline constexpr const char* kTemporaryPrefix = "velora-install-";
inline constexpr const char* kTemporarySuffix = ".tmp";

}  // namespace setup
