// The update channel over real HTTPS: downloads, their limits, and `velora update`
// from the manifest to the hand-over, against a local server.
#include <gtest/gtest.h>

#include <memory>
#include <regex>

#include "cli/update_crypto.h"
#include "cli/update_download.h"
#include "support/files.h"
#include "update_channel.h"
#include "update_installation.h"
#include "update_signing.h"

namespace {

using testing_support::ChannelKey;
using testing_support::errorOf;
using testing_support::hexOf;
using testing_support::releaseDocument;

// The suite shares one LocalChannel. Each test gets its own signing key, installation folder and
// scoped environment variables.
class UpdateChannel : public ::testing::Test {
protected:
    // The server and its certificates are made once per suite, not once per test.
    static void SetUpTestSuite() { channel = new testing_support::LocalChannel(); }
    static void TearDownTestSuite() {
        delete channel;
        channel = nullptr;
    }

    // Without a port, every test here would fail on the network, so the test stops at once.
    // takeRequests() drops requests left over from earlier tests. update.json then points at this
    // channel and carries this test's public key in Base64.
    void SetUp() override {
        ASSERT_TRUE(channel->ready());
        channel->takeRequests();
        support::writeFile(support::joinPath(box.inst(), "update.json"),
                           "{\"manifest\": \"" + channel->url("manifest.json") + "\", \"public_key\": \"" +
                               cli::encodeBase64(key.publicKey()) + "\"}");
    }

    // Publishes a release of `version` whose installer is `installer`; the document may
    // claim another digest or size.
    void publish(const std::string& version, const std::string& installer, std::optional<std::string> digest = {},
                 std::optional<std::int64_t> size = {}) {
        // Without overrides, the digest is the hex SHA-256 of the installer and the size is its
        // length. Overriding either one signs a document that does not match the served bytes.
        channel->put("VeloraSetup.exe", installer);
        channel->put("manifest.json",
                     key.manifest(releaseDocument(version, channel->url("VeloraSetup.exe"),
                                                  digest.value_or(hexOf(cli::sha256Of(installer))),
                                                  size.value_or(static_cast<std::int64_t>(installer.size())))));
    }

    // The command's error text (or "<no error>") followed by what it printed.
    std::string update(const std::vector<std::string>& args) {
        ::testing::internal::CaptureStdout();
        // box.run gives the error text or "<no error>". The captured stdout follows after a line
        // feed.
        const std::string error = box.run(args);
        return error + "\n" + ::testing::internal::GetCapturedStdout();
    }

    static testing_support::LocalChannel* channel;
    // This member initialiser reads channel, which SetUpTestSuite has already set. SSL_CERT_FILE
    // makes clients trust the test authority.
    testing_support::ScopedEnv authorities_{"SSL_CERT_FILE", channel->authorityFile()};
    // CURL_CA_BUNDLE is scoped with no value, so only SSL_CERT_FILE names the trusted authority.
    testing_support::ScopedEnv bundle_{"CURL_CA_BUNDLE", std::nullopt};
    ChannelKey key;
    testing_support::Installation box;
};

testing_support::LocalChannel* UpdateChannel::channel = nullptr;

TEST_F(UpdateChannel, ManifestOfAtMost65536Bytes) {
    // The zero digest and size 1 are never checked against a download, because --check fetches
    // only the manifest.
    const std::string document = releaseDocument("7.0.0", channel->url("VeloraSetup.exe"), std::string(64, '0'), 1);
    std::string manifest = key.manifest(document);
    // The spaces go after the opening brace, where JSON allows whitespace, and fill the manifest
    // up to exactly 65536 bytes.
    manifest.insert(1, 65536 - manifest.size(), ' ');
    ASSERT_EQ(manifest.size(), 65536u);
    channel->put("manifest.json", manifest);
    EXPECT_EQ(update({"update", "--check"}), "<no error>\nAtualização verificada: 7.0.0\n");

    // One extra leading space makes 65537 bytes, one past the limit, so it is refused. Both
    // attempts still request the manifest.
    channel->put("manifest.json", " " + manifest);
    EXPECT_EQ(update({"update", "--check"}), "download excede limite\n");
    EXPECT_EQ(channel->takeRequests(), (std::vector<std::string>{"/manifest.json", "/manifest.json"}));
}

TEST_F(UpdateChannel, DownloadRefusals) {
    channel->put("m.json", "{}");
    struct Case {
        std::string address;
        const char* error;
        std::vector<std::string> requests;
    };
    for (const Case& c : {
             // Each case gives the expected error and the exact paths the server saw. The two
             // non-HTTPS cases see no request at all, so they are refused before any connection is
             // made.
             Case{channel->url("redirect/m.json"), "redirecionamentos não permitidos", {"/redirect/m.json"}},
             Case{channel->url("status/404"), "HTTP 404", {"/status/404"}},
             Case{channel->url("status/500"), "HTTP 500", {"/status/500"}},
             Case{channel->url("status/204"), "HTTP 204", {"/status/204"}},
             Case{channel->url("missing.json"), "HTTP 404", {"/missing.json"}},
             Case{"http" + channel->url("m.json").substr(5), "HTTPS obrigatório", {}},
             Case{"https://user@" + channel->url("m.json").substr(8), "HTTPS obrigatório", {}},
         }) {
        EXPECT_EQ(errorOf([&] { cli::download(c.address, 100); }), c.error) << c.address;
        EXPECT_EQ(channel->takeRequests(), c.requests) << c.address;
    }
    // A limit equal to the body's size (2 bytes for "{}") is accepted. One byte less is refused.
    EXPECT_EQ(cli::download(channel->url("m.json"), 2), "{}");
    EXPECT_EQ(errorOf([&] { cli::download(channel->url("m.json"), 1); }), "download excede limite");
}

TEST_F(UpdateChannel, AnUntrustedServerIsRefused) {
    // With SSL_CERT_FILE scoped away, the test authority is no longer trusted, so the handshake
    // fails on the certificate.
    testing_support::ScopedEnv systemStore("SSL_CERT_FILE", std::nullopt);
    const std::string address = channel->url("m.json");
    const std::string error = errorOf([&] { cli::download(address, 100); });
    EXPECT_TRUE(error.starts_with("Get \"" + address + "\": ")) << error;
    EXPECT_NE(error.find("certificate"), std::string::npos) << error;
}

TEST_F(UpdateChannel, NoNewerRelease) {
    // None of these counts as a newer release. Only the manifest is fetched, and no program is
    // started.
    for (const char* version : {"6.5.0-alpha", "6.4.9", "7.0.0-beta"}) {
        publish(version, "installer");
        EXPECT_EQ(update({"update"}), "<no error>\nNenhuma atualização mais recente.\n") << version;
        EXPECT_EQ(channel->takeRequests(), std::vector<std::string>{"/manifest.json"});
    }
    EXPECT_TRUE(box.started.empty());
}

// --check stops after the manifest. It fetches no installer, writes nothing to the temporary
// folder and starts nothing.
TEST_F(UpdateChannel, CheckDownloadsNothingAfterTheManifest) {
    publish("6.5.0", "installer");
    EXPECT_EQ(update({"update", "--check"}), "<no error>\nAtualização verificada: 6.5.0\n");
    EXPECT_EQ(channel->takeRequests(), std::vector<std::string>{"/manifest.json"});
    EXPECT_TRUE(box.started.empty());
    EXPECT_TRUE(support::listDir(box.tmp()).empty());
}

TEST_F(UpdateChannel, AnInstallerThatIsNotTheSignedOneStartsNothing) {
    const std::string installer = "the real installer";
    struct Case {
        const char* name;
        std::optional<std::string> digest;
        std::optional<std::int64_t> size;
        const char* error;
    };
    for (const Case& c : {
             // "the real installer" and "the fake installer" are both 18 bytes. Announcing 19
             // makes the download short, so the integrity check fails. Announcing 17 turns the
             // announced size into a limit the 18 bytes exceed.
             Case{"digest of other bytes, same length", hexOf(cli::sha256Of("the fake installer")), {},
                  "integridade do instalador inválida"},
             Case{"shorter than announced", {}, 19, "integridade do instalador inválida"},
             Case{"longer than announced", {}, 17, "download excede limite"},
         }) {
        publish("7.0.0", installer, c.digest, c.size);
        // The verified-release line is printed before the installer fails, so it appears after the
        // error text.
        EXPECT_EQ(update({"update"}), std::string(c.error) + "\nAtualização verificada: 7.0.0\n") << c.name;
        EXPECT_EQ(channel->takeRequests(), (std::vector<std::string>{"/manifest.json", "/VeloraSetup.exe"}));
    }
    EXPECT_TRUE(box.started.empty());
    EXPECT_TRUE(support::listDir(box.tmp()).empty());
}

TEST_F(UpdateChannel, AVerifiedInstallerIsHandedOver) {
    // The length is given explicitly so the embedded NUL and the bytes after it stay in the string
    // and show that the copy is exact.
    const std::string installer = std::string("MZ\0installer", 12);
    publish("6.5.0", installer);
    EXPECT_EQ(update({"update"}), "<no error>\nAtualização verificada: 6.5.0\n"
                                  "Instalador verificado. Confirme a atualização na janela.\n");
    ASSERT_EQ(box.started.size(), 1u);
    const testing_support::Started& started = box.started[0];
    // 4242 is the parent process id that Installation::host supplies.
    EXPECT_EQ(started.args, (std::vector<std::string>{"--dir", box.inst(), "--parent", "4242"}));
    EXPECT_EQ(support::parentDir(started.program), box.tmp());
    // The copy is named by the update pattern, with six letters or digits between prefix and
    // suffix.
    EXPECT_TRUE(std::regex_match(support::baseName(started.program), std::regex("Velora-update-[A-Za-z0-9]{6}\\.exe")))
        << started.program;
    EXPECT_EQ(support::readFile(started.program), installer);
    // Only the owner may read, write or run the copy.
    EXPECT_EQ(testing_support::Installation::mode(started.program), 0700u);
}

}  // namespace
