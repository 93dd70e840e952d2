/*
 * Exposes the release text fixed at build time, with a fallback when the build setting is absent,
 * and splits it at its first '-' into number and stage.
 */
#include "support/version.h"

#ifndef VELORA_VERSION
#define VELORA_VERSION "6.5.0-alpha"
#endif

namespace support {

const char kVersion[] = VELORA_VERSION;
const char kVersionLine[] = "Velora " VELORA_VERSION;

std::string versionNumber() {
    const std::string version = kVersion;
    // Without a dash, find gives npos and the whole text is returned.
    return version.substr(0, version.find('-'));
}

std::string versionStage() {
    const std::string version = kVersion;
    const std::size_t dash = version.find('-');
    if (dash == std::string::npos || dash + 1 == version.size()) return "";
    std::string stage = version.substr(dash + 1);
    if (stage[0] >= 'a' && stage[0] <= 'z') stage[0] = static_cast<char>(stage[0] - 'a' + 'A');
    return stage;
}

}  // namespace support
