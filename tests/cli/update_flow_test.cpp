// velora updating itself for real (Linux host): an installation made by VeloraSetup in
// a throw-away home, a release signed by scripts/sign_release.sh and served over HTTPS
// from 127.0.0.1, `velora update`, `rollback` and `uninstall` answered through
// standard input, and no key material in any output or in the installer log.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <regex>

#include "cli/update_crypto.h"
#include "setup_sandbox.h"
#include "support/files.h"
#include "support/text.h"
#include "unit/update_channel.h"

namespace {

using clitest::SetupSandbox;
using clitest::versionOf;

// Each test gets a fresh sandbox installation of the older release and a local HTTPS channel;
// outputs collects every text the installed velora and the signing script print, so the last
// checks can search all of it for key material.
class UpdateFlow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(channel.ready());
        // ASSERT stops the test if the channel is not ready or the installation fails, since every
        // later step needs both.
        ASSERT_EQ(box.install().status, 0);
        // This folder is velora's TMPDIR, so copies() can see what each command leaves behind.
        support::makeDirs(box.path("tmp"));
    }

    // Signs the release 9.9.9 (the setup program carrying velora 9.9.9-test) with a new
    // key and configures the installation's channel with the lines the script prints.
    void publishNewerRelease() {
        const std::string installer = "VeloraSetup-9.9.9.exe";
        // The channel serves the newer setup program under the versioned name that the manifest
        // URL points to.
        support::writeFile(channel.servedFile(installer), support::readFile(VELORA_SETUP_NEWER_BIN));
        platform::ProcessSpec spec;
        spec.program = "bash";
        // The script is given a new key in keyFile(), the version, the installer and the URLs, and
        // writes the signed manifest into the channel's served folder; the last test reads that
        // key file back.
        spec.args = {VELORA_SOURCE_DIR "/scripts/sign_release.sh", "--new-key", "--key", keyFile(), "--version",
                     "9.9.9", "--url", channel.url(installer), "--installer", VELORA_SETUP_NEWER_BIN,
                     "--manifest-url", channel.url("manifest.json"), "--out", channel.servedFile("manifest.json")};
        spec.stdinMode = platform::Stream::Null;
        spec.stdoutMode = platform::Stream::Capture;
        spec.stderrMode = platform::Stream::Capture;
        const platform::ProcessResult signing = platform::runProcess(spec);
        ASSERT_EQ(signing.exitStatus, 0) << signing.err;
        EXPECT_EQ(signing.err, "");
        // The printed lines must be exactly a JSON object with the manifest URL and a public key
        // of 43 Base64 characters plus "=", which is 44 characters encoding 32 bytes.
        EXPECT_TRUE(std::regex_match(signing.out, std::regex("\\{\n  \"manifest\": \"" + channel.url("manifest.json") +
                                                             "\",\n  \"public_key\": \"[A-Za-z0-9+/]{43}=\"\n\\}\n")))
            << signing.out;
        outputs += signing.out;
        // The script's output becomes the installation's update.json, so the installed velora
        // reads this channel and this key.
        support::writeFile(box.installed("update.json"), signing.out);
        // Clears the request log so later checks count only the requests velora itself makes.
        channel.takeRequests();
    }

    clitest::SetupOutcome velora(const std::vector<std::string>& args, const std::string& input = "") {
        const clitest::SetupOutcome result =
            box.run(box.installed("bin/velora"), args, input,
                    {"SSL_CERT_FILE=" + channel.authorityFile(), "TMPDIR=" + box.path("tmp")});
        outputs += result.out + result.err;
        return result;
    }

    std::string keyFile() const { return box.path("channel-key.pem"); }

    // The temporary copies left behind, by the start of their names.
    std::vector<std::string> copies() const {
        std::vector<std::string> names;
        for (const support::DirEntry& entry : support::listDir(box.path("tmp"))) {
            // Each copy left behind must be readable and runnable only by its owner (mode 0700).
            EXPECT_EQ(SetupSandbox::mode(support::joinPath(box.path("tmp"), entry.name)), 0700u) << entry.name;
            // The random six-character suffix becomes "*" so names compare exactly:
            // "Velora-update-a1B2c3.exe" becomes "Velora-update-*.exe".
            names.push_back(std::regex_replace(entry.name, std::regex("-[A-Za-z0-9]{6}\\.exe$"), "-*.exe"));
        }
        return names;
    }

    testing_support::LocalChannel channel;
    SetupSandbox box;
    std::string outputs;
};

// The question the setup program prints before each "s" answer, followed by the note that projects
// are left untouched.
std::string confirmation(const std::string& action, const std::string& dir) {
    return "Velora 9.9.9\nConfirmar " + action + " em:\n" + dir + "\n\nSeus projetos não serão alterados.\n(s/n) ";
}

TEST_F(UpdateFlow, UpdateRollbackAndUninstall) {
    publishNewerRelease();

    // With --check, velora only fetches the manifest and reports the version; no installer is
    // downloaded or copied.
    auto result = velora({"update", "--check"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Atualização verificada: 9.9.9\n");
    EXPECT_EQ(channel.takeRequests(), std::vector<std::string>{"/manifest.json"});
    EXPECT_TRUE(copies().empty());

    // velora becomes the verified installer in the same terminal, which asks, installs
    // and ends the command.
    result = velora({"update"}, "s\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "Atualização verificada: 9.9.9\nInstalador verificado. Confirme a atualização na janela.\n" +
                              confirmation("install", box.inst()) + "Velora 9.9.9 Test\nInstalado em:\n" +
                              box.inst() +
                              "/bin/velora\n\nFeche e reabra os terminais. Execute velora doctor.\nGo 1.23+ necessário. "
                              "Este pacote alpha não possui assinatura Authenticode.\n");
    // The real update fetches the manifest first, then the installer it names.
    EXPECT_EQ(channel.takeRequests(), (std::vector<std::string>{"/manifest.json", "/VeloraSetup-9.9.9.exe"}));
    EXPECT_EQ(versionOf(box.installed("bin/velora")), "Velora 9.9.9-test\n");
    // The installed setup program is replaced by the verified newer one.
    EXPECT_EQ(support::readFile(box.installed("VeloraSetup")), support::readFile(VELORA_SETUP_NEWER_BIN));
    EXPECT_EQ(copies(), std::vector<std::string>{"Velora-update-*.exe"});

    // Nothing newer than itself now.
    result = velora({"update"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "Nenhuma atualização mais recente.\n");

    result = velora({"rollback"}, "s\n");
    EXPECT_EQ(result.status, 0) << result.err;
    // Rollback restores the version SetUp installed, 6.5.0-alpha, and not the updated 9.9.9-test.
    EXPECT_EQ(result.out, confirmation("rollback", box.inst()) + "Velora\nVersão restaurada: Velora 6.5.0-alpha\n\n");
    EXPECT_EQ(versionOf(box.installed("bin/velora")), "Velora 6.5.0-alpha\n");

    result = velora({"uninstall"}, "s\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, confirmation("uninstall", box.inst()) +
                              "Velora\nCompilador removido. Seus projetos não foram alterados.\n");
    for (const char* file : {"bin/velora", "bin/velora.previous", "VeloraSetup", ".velora-install", "update.json"}) {
        EXPECT_FALSE(support::exists(box.installed(file))) << file;
    }
    // After rollback and uninstall, two maintenance copies sit beside the update copy in tmp, in
    // the order listDir returns them.
    EXPECT_EQ(copies(), (std::vector<std::string>{"Velora-maintenance-*.exe", "Velora-maintenance-*.exe",
                                                  "Velora-update-*.exe"}));

    // The private key's text, and its 32 raw bytes in Base64, appear nowhere.
    const std::string pem = support::readFile(keyFile());
    std::vector<std::string> secrets;
    for (const std::string_view line : support::split(pem, '\n')) {
        // Keeps the Base64 body lines of the PEM text and drops its "-----" header and footer
        // lines.
        if (!line.empty() && !line.starts_with("-----")) secrets.emplace_back(line);
    }
    ASSERT_FALSE(secrets.empty());
    platform::ProcessSpec der;
    der.program = "openssl";
    der.args = {"pkey", "-in", keyFile(), "-outform", "DER"};
    der.stdoutMode = platform::Stream::Capture;
    // The key in DER form; its last 32 bytes are taken as the raw key, and the size check keeps
    // substr from running before the start.
    const std::string seed = platform::runChecked(der).out;
    ASSERT_GE(seed.size(), 32u);
    secrets.push_back(cli::encodeBase64(seed.substr(seed.size() - 32)));
    const std::string log = support::readFile(box.logFile());
    for (const std::string& secret : secrets) {
        EXPECT_EQ(outputs.find(secret), std::string::npos);
        EXPECT_EQ(log.find(secret), std::string::npos);
    }
    // No output or log may even use the word, which also catches a PEM header appearing anywhere.
    for (const char* word : {"PRIVATE", "private"}) {
        EXPECT_EQ(outputs.find(word), std::string::npos) << word;
        EXPECT_EQ(log.find(word), std::string::npos) << word;
    }
}

TEST_F(UpdateFlow, AForgedInstallerStartsNothing) {
    publishNewerRelease();
    // Same length, other bytes: the signed digest no longer matches.
    std::string installer = support::readFile(VELORA_SETUP_NEWER_BIN);
    // Flips one bit (0x20) of the middle byte, keeping the length while changing the digest the
    // manifest signed.
    installer[installer.size() / 2] = static_cast<char>(installer[installer.size() / 2] ^ 0x20);
    support::writeFile(channel.servedFile("VeloraSetup-9.9.9.exe"), installer);
    // A snapshot of the installation taken before, so the check below shows the rejected update
    // changed nothing.
    const auto before = box.state();
    const auto result = velora({"update"}, "s\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "Atualização verificada: 9.9.9\n");
    EXPECT_EQ(result.err, "Velora: integridade do instalador inválida\n");
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(versionOf(box.installed("bin/velora")), "Velora 6.5.0-alpha\n");
    EXPECT_EQ(box.state(), before);
}

// A copy outside the installation, in a folder of its own or in the bin folder of a
// prefix like `cmake --install` makes, is not the setup program's to maintain.
TEST_F(UpdateFlow, MaintenanceOfAProgramOutsideAnInstallationIsRefused) {
    const std::string message =
        "Velora: use o compilador instalado pelo Setup: este velora não foi instalado pelo VeloraSetup (não há "
        ".velora-install na pasta acima de bin); atualize, repare ou remova esta cópia pelo meio com que foi "
        "instalada, por exemplo compilando de novo e rodando cmake --install\n";
    // "elsewhere" is a plain folder; "local/bin" has the bin layout, but its parent has no
    // .velora-install marker.
    for (const char* folder : {"elsewhere", "local/bin"}) {
        support::makeDirs(box.path(folder));
        const std::string copy = box.path(folder) + "/velora";
        // Mode 0755 makes the copied binary runnable.
        support::writeFile(copy, support::readFile(box.installed("bin/velora")), 0755);
        for (const char* command : {"update", "repair", "rollback", "uninstall"}) {
            // "s" is offered on standard input, but the refusal comes first: no confirmation
            // appears on standard output.
            const auto result = box.run(copy, {command}, "s\n");
            EXPECT_EQ(result.status, 1) << folder << " " << command;
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, message) << folder << " " << command;
        }
    }
}

}  // namespace
#endif
