// The release of this build. The text is a build setting (VELORA_VERSION in CMake),
// compiled into version.cpp alone, so that a second release of the same sources costs
// one small object: tests build an older and a newer program that way.
#pragma once

#include <string>

namespace support {

// "6.5.0-alpha": what `velora version` prints after "Velora ".
extern const char kVersion[];
// "Velora 6.5.0-alpha".
extern const char kVersionLine[];

// The version without its suffix: "6.5.0".
std::string versionNumber();

// The suffix after the "-", with a capital first letter ("Alpha"); empty without one.
std::string versionStage();

}  // namespace support
