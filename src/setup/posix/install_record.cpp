/*
 * Builds, reads and rewrites the JSON installation record on Linux. recordText is the only writer.
 * installRecordText passes it the build's version and an uninstall command. withRecordedVersion
 * re-reads an existing record's Uninstall fields and passes them back with a new version, so both
 * produce the same layout. recordedInstallLocation reads only the top-level InstallLocation.
 */
#include "setup/posix/install_record.h"

#include <nlohmann/json.hpp>

#include "setup/layout.h"
#include "support/error.h"
#include "support/json_writer.h"
#include "support/version.h"

namespace setup::posix {
namespace {

// The double quotes keep a path with spaces as one word of the uninstall command.
std::string shellQuoted(const std::string& path) { return "\"" + path + "\""; }

void writeRecord(support::JsonWriter& out, const std::string& dir, const std::string& version,
                 const std::string& uninstallString) {
    out.beginObject();
    out.key("InstallLocation");
    out.string(dir);
    out.key("Uninstall");
    out.beginObject();
    out.key("DisplayName");
    out.string("Velora");
    out.key("DisplayVersion");
    out.string(version);
    out.key("Publisher");
    out.string("Velora Project");
    out.key("InstallLocation");
    out.string(dir);
    out.key("DisplayIcon");
    out.string(programPath(dir));
    out.key("UninstallString");
    out.string(uninstallString);
    out.key("NoModify");
    out.integer(1);
    out.key("NoRepair");
    out.integer(1);
    out.endObject();
    out.endObject();
}

std::string recordText(const std::string& dir, const std::string& version, const std::string& uninstallString) {
    support::JsonWriter out(true);
    writeRecord(out, dir, version, uninstallString);
    // The record file ends with a line break after the JSON.
    return out.take() + "\n";
}

}  // namespace

std::string installRecordText(const std::string& dir) {
    return recordText(dir, support::kVersion,
                      shellQuoted(setupPath(dir)) + " --uninstall --dir " + shellQuoted(dir));
}

std::optional<std::string> recordedInstallLocation(const std::string& text) {
    // With exceptions off, unparsable text yields a discarded value, which is not an object, so
    // such text returns nothing.
    const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
    if (!record.is_object() || !record.contains("InstallLocation") || !record["InstallLocation"].is_string()) {
        return std::nullopt;
    }
    return record["InstallLocation"].get<std::string>();
}

std::string withRecordedVersion(const std::string& text, const std::string& version) {
    const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
    // This is only called after the check below has confirmed that Uninstall is an object. A
    // missing or non-string field throws the same error as a bad record.
    const auto field = [&record](const char* name) -> std::string {
        const nlohmann::json& entry = record["Uninstall"];
        if (!entry.contains(name) || !entry[name].is_string()) throw support::Error("registro de instalação inválido");
        return entry[name].get<std::string>();
    };
    if (!record.is_object() || !record.contains("Uninstall") || !record["Uninstall"].is_object()) {
        throw support::Error("registro de instalação inválido");
    }
    // Both InstallLocation fields are taken from the Uninstall entry's copy. Only it and
    // UninstallString carry over; DisplayName, Publisher, DisplayIcon and the flags are written
    // anew.
    return recordText(field("InstallLocation"), version, field("UninstallString"));
}

}  // namespace setup::posix
