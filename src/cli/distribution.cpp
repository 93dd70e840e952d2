/*
 * Carries out the four maintenance commands by finding the managed installation the running
 * program belongs to and handing over to another program. distribution checks the installation
 * marker first, then either copies the installation's setup program for rollback, repair and
 * uninstall, or runs update. update reads update.json, checks the downloaded manifest with its
 * public key, compares versions, then downloads and checks the installer and starts a temporary
 * copy. Every hand-over goes through host.start with --dir and --parent, so tests can replace it.
 */
#include "cli/distribution.h"

#include <iostream>

#include "cli/update_crypto.h"
#include "cli/update_documents.h"
#include "cli/update_download.h"
#include "cli/update_manifest.h"
#include "cli/update_version.h"
#include "platform/hand_over.h"
#include "platform/host.h"
#include "support/error.h"
#include "support/files.h"
#include "support/install_marker.h"
#include "support/version.h"

namespace cli {
namespace {

// The signed manifest is a small document.
constexpr std::uint64_t kMaxManifestSize = 65536;

// Both hosts keep the Windows file name of the temporary copies.
constexpr const char* kProgramSuffix = ".exe";

std::vector<std::string> handOverArguments(const std::string& dir, const MaintenanceHost& host) {
    // Dir "/opt/velora" and process 4242 give {"--dir", "/opt/velora", "--parent", "4242"}.
    return {"--dir", dir, "--parent", std::to_string(host.processId)};
}

UpdateConfig readUpdateConfig(const std::string& dir) {
    std::string text;
    try {
        text = support::readFile(support::joinPath(dir, "update.json"));
    } catch (const support::Error&) {
        // Any read failure becomes this message, and the original error text is dropped.
        throw support::Error("canal oficial ainda não configurado: update.json ausente; consulte a documentação");
    }
    return parseUpdateConfig(text);
}

void update(const std::string& dir, const std::vector<std::string>& args, const MaintenanceHost& host) {
    // distribution can be called with any words, so update checks its own.
    if (args.size() > 2 || (args.size() == 2 && args[1] != "--check")) {
        throw support::Error("uso: velora update [--check]");
    }
    const bool checkOnly = args.size() == 2;
    const UpdateConfig config = readUpdateConfig(dir);
    const std::string key = decodeBase64(config.publicKey);
    // The manifest download is capped at 64 KiB and checked against the configured key before its
    // version is read.
    const Release release = verifyManifest(download(config.manifest, kMaxManifestSize), key);
    // An equal or older version stops here, with or without --check.
    if (!newer(release.version, support::kVersion)) {
        std::cout << "Nenhuma atualização mais recente.\n";
        return;
    }
    std::cout << "Atualização verificada: " << release.version << "\n";
    // --check stops after the manifest is verified; the installer is never downloaded.
    if (checkOnly) return;

    const std::string installer = download(release.url, static_cast<std::uint64_t>(release.size));
    // The manifest's declared size caps the download, and then the exact size and SHA-256 digest
    // must both match.
    if (installer.size() != static_cast<std::uint64_t>(release.size) || sha256Of(installer) != decodeHex(release.sha256)) {
        throw support::Error("integridade do instalador inválida");
    }
    const std::string copy = platform::writeTemporaryProgram("Velora-update-", kProgramSuffix, installer);
    std::cout << "Instalador verificado. Confirme a atualização na janela.\n";
    host.start(copy, handOverArguments(dir, host));
}

}  // namespace

MaintenanceHost runningHost() {
    return {platform::executablePath(), platform::currentProcessId(), platform::handOver};
}

std::optional<std::string> managedInstallationOf(const std::string& executable) {
    const std::string bin = support::parentDir(executable);
    // The program's folder must be named "bin"; ".../Velora/bin/velora.exe" gives ".../Velora",
    // and an empty path gives nothing.
    if (executable.empty() || support::baseName(bin) != "bin") return std::nullopt;
    const std::string dir = support::parentDir(bin);
    try {
        // The marker's contents must equal the expected text exactly; a marker with other contents
        // also gives nothing.
        if (support::readFile(support::joinPath(dir, support::kInstallMarkerName)) == support::kInstallMarkerText) {
            return dir;
        }
    } catch (const support::Error&) {
        // No marker to read: not an installation of the setup program.
    }
    return std::nullopt;
}

void distribution(const std::vector<std::string>& args, const MaintenanceHost& host) {
    const std::optional<std::string> managed = managedInstallationOf(host.executable);
    // Checked before the words, so even wrong arguments in an unmanaged copy get
    // kNotManagedMessage.
    if (!managed) throw support::Error(kNotManagedMessage);
    const std::string& dir = *managed;
    const std::string& command = args.at(0);
    if (command == "rollback" || command == "repair" || command == "uninstall") {
        // These three take no word after their own.
        if (args.size() > 1) throw support::Error("argumentos inválidos");
        launchMaintenance(dir, command, host);
        return;
    }
    update(dir, args, host);
}

void launchMaintenance(const std::string& dir, const std::string& action, const MaintenanceHost& host) {
    std::string setup;
    try {
        setup = support::readFile(support::joinPath(dir, platform::executableName("VeloraSetup")));
    } catch (const support::Error& error) {
        // A missing or unreadable setup program is reported with its original error text after the
        // prefix.
        support::rethrowWithPrefix("instalador de manutenção ausente: ", error);
    }
    const std::string copy = platform::writeTemporaryProgram("Velora-maintenance-", kProgramSuffix, setup);
    // Action "repair" gives {"--repair", "--dir", dir, "--parent", id}.
    std::vector<std::string> arguments = {"--" + action};
    const std::vector<std::string> rest = handOverArguments(dir, host);
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    host.start(copy, arguments);
}

}  // namespace cli
