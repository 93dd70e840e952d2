// The record of an installation on Linux, one JSON file with the values that Windows
// keeps under HKCU\Software\Velora and the uninstall entry.
#pragma once

#include <optional>
#include <string>

namespace setup::posix {

// The record of an installation in `dir`:
// {"InstallLocation": dir, "Uninstall": {"DisplayName": "Velora", "DisplayVersion": ...,
//  "Publisher", "InstallLocation", "DisplayIcon", "UninstallString", "NoModify": 1, "NoRepair": 1}}
std::string installRecordText(const std::string& dir);

// InstallLocation of a record; nothing when the text is no record or has none.
std::optional<std::string> recordedInstallLocation(const std::string& recordText);

// The record with the uninstall entry's DisplayVersion replaced. Throws when the text
// is no record.
std::string withRecordedVersion(const std::string& recordText, const std::string& version);

}  // namespace setup::posix
