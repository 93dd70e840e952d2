// Texts that name this release, derived from the version of the build (6.5.0-alpha
// gives "6.5.0" and "Alpha").
#pragma once

#include <string>

namespace setup {

std::string startedText();        // "Setup 6.5.0 started"
std::string setupTitle();         // "Velora 6.5.0 Setup"
std::string confirmationTitle();  // "Velora 6.5.0"
std::string installedTitle();     // "Velora 6.5.0 Alpha"

}  // namespace setup
