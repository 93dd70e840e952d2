// Checking the signed manifest of the update channel.
#include <gtest/gtest.h>

#include "cli/update_crypto.h"
#include "cli/update_manifest.h"
#include "error_of.h"
#include "update_signing.h"

namespace {

using testing_support::ChannelKey;
using testing_support::errorOf;
using testing_support::releaseDocument;

// 64 hex digits, the length of a SHA-256 digest written in hex.
const std::string kDigest = std::string(64, 'a');

TEST(UpdateManifest, AValidManifestGivesItsRelease) {
    const ChannelKey key;
    // Upper and lower case hex are both accepted, and the digest comes back exactly as given.
    const std::string digest = "0123456789ABCDEF0123456789abcdef0123456789abcdef0123456789abcdef";
    // 104857600 is 100 × 1024 × 1024, the largest size accepted. ReleasesOutsideTheRulesAreInvalid
    // refuses one byte more.
    const cli::Release release =
        cli::verifyManifest(key.manifest(releaseDocument("6.5.1", "https://h/VeloraSetup.exe", digest, 104857600)),
                            key.publicKey());
    EXPECT_EQ(release.version, "6.5.1");
    EXPECT_EQ(release.url, "https://h/VeloraSetup.exe");
    EXPECT_EQ(release.sha256, digest);
    EXPECT_EQ(release.size, 104857600);
}

TEST(UpdateManifest, AKeyOfAnotherSizeIsRefusedBeforeTheManifestIsRead) {
    const ChannelKey key;
    // Any length other than 32 bytes is refused before the text is parsed, which is why non-JSON
    // input still gets the key error.
    for (const std::size_t size : {0u, 31u, 33u}) {
        EXPECT_EQ(errorOf([&] { cli::verifyManifest("not even JSON", std::string(size, 'k')); }),
                  "chave pública inválida")
            << size;
    }
}

TEST(UpdateManifest, SignatureFailures) {
    const ChannelKey key;
    const ChannelKey otherKey(8);
    const std::string payload = releaseDocument("7.0.0", "https://h/s.exe", kDigest, 10);
    const std::string signature = cli::encodeBase64(key.sign(payload));
    std::string altered = payload;
    // Replaces the '7' of the version after signing, so the signature no longer covers the
    // payload.
    altered[payload.find("7.0.0")] = '8';
    struct Case {
        const char* name;
        std::string manifest;
    };
    for (const Case& c : {
             Case{"payload altered by one byte",
                  "{\"payload\": \"" + cli::encodeBase64(altered) + "\", \"signature\": \"" + signature + "\"}"},
             Case{"signed by another key", otherKey.manifest(payload)},
             Case{"signature not Base64",
                  "{\"payload\": \"" + cli::encodeBase64(payload) + "\", \"signature\": \"*" + signature + "\"}"},
             Case{"no signature", "{\"payload\": \"" + cli::encodeBase64(payload) + "\"}"},
         }) {
        // Altered payload, foreign key, non-Base64 signature and missing signature all give one
        // signature error. A bad payload's Base64 error, by contrast, passes through in the next
        // test.
        EXPECT_EQ(errorOf([&] { cli::verifyManifest(c.manifest, key.publicKey()); }),
                  "assinatura de atualização inválida")
            << c.name;
    }
}

TEST(UpdateManifest, EnvelopeAndReleaseErrorsPassUnchanged) {
    const ChannelKey key;
    struct Case {
        std::string manifest;
        const char* error;
    };
    for (const Case& c : {
             Case{"[1]", "JSON inválido: esperado objeto, encontrado lista"},
             Case{"{\"payload\": \"e30\"}", "illegal base64 data at input byte 3"},
             Case{key.manifest("{\"size\": \"1\"}"), "JSON inválido: size: esperado inteiro, encontrado texto"},
             Case{key.manifest("release"), "JSON inválido: erro de sintaxe no byte 1"},
         }) {
        EXPECT_EQ(errorOf([&] { cli::verifyManifest(c.manifest, key.publicKey()); }), c.error) << c.manifest;
    }
}

TEST(UpdateManifest, ReleasesOutsideTheRulesAreInvalid) {
    const ChannelKey key;
    struct Case {
        const char* name;
        std::string release;
    };
    for (const Case& c : {
             // The rules are: size from 1 to 104857600, an https address without user information,
             // exactly 64 hex digits and a non-empty version. Every breach gives the same message.
             Case{"size 0", releaseDocument("7.0.0", "https://h/s.exe", kDigest, 0)},
             Case{"size -1", releaseDocument("7.0.0", "https://h/s.exe", kDigest, -1)},
             Case{"size 104857601", releaseDocument("7.0.0", "https://h/s.exe", kDigest, 104857601)},
             Case{"http address", releaseDocument("7.0.0", "http://h/s.exe", kDigest, 10)},
             Case{"user information", releaseDocument("7.0.0", "https://u@h/s.exe", kDigest, 10)},
             Case{"63-digit digest", releaseDocument("7.0.0", "https://h/s.exe", kDigest.substr(1), 10)},
             Case{"65-digit digest", releaseDocument("7.0.0", "https://h/s.exe", kDigest + "a", 10)},
             Case{"66-digit digest", releaseDocument("7.0.0", "https://h/s.exe", kDigest + "aa", 10)},
             Case{"digest not hexadecimal", releaseDocument("7.0.0", "https://h/s.exe", "g" + kDigest.substr(1), 10)},
             Case{"empty version", releaseDocument("", "https://h/s.exe", kDigest, 10)},
             Case{"empty document", "{}"},
         }) {
        EXPECT_EQ(errorOf([&] { cli::verifyManifest(key.manifest(c.release), key.publicKey()); }),
                  "manifesto inválido")
            << c.name;
    }
}

}  // namespace
