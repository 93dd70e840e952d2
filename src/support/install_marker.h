// The file by which velora and VeloraSetup recognise an installation made by the setup
// program: <dir>/.velora-install beside <dir>/bin, with exactly this content.
#pragma once

namespace support {

inline constexpr const char* kInstallMarkerName = ".velora-install";
inline constexpr const char* kInstallMarkerText = "Velora managed installation\n";

}  // namespace support
