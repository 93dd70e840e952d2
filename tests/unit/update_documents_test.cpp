// update.json, the envelope and the release document.
#include <gtest/gtest.h>

#include "cli/update_documents.h"
#include "error_of.h"

namespace {

using testing_support::errorOf;

TEST(UpdateDocuments, KeysMatchInAnyCaseAndUnknownOnesAreIgnored) {
    // Keys match regardless of case. Unknown keys with any nested value are ignored, including
    // near-misses such as public_key2.
    const cli::UpdateConfig config = cli::parseUpdateConfig(
        R"({"MANIFEST": "https://a/m", "Public_Key": "k", "comment": [1, {"x": null}], "public_key2": "no"})");
    EXPECT_EQ(config.manifest, "https://a/m");
    EXPECT_EQ(config.publicKey, "k");

    // A repeated key keeps its last value; null leaves the field alone; the long s and
    // the Kelvin sign fold to s and k as in Go.
    const cli::Release release = cli::parseRelease(
        R"({"version": "1.0.0", "VERSION": "2.0.0", "url": null, "\u017fize": 7, "sha256": "ab", "extra": 1.5})");
    EXPECT_EQ(release.version, "2.0.0");
    EXPECT_EQ(release.url, "");
    EXPECT_EQ(release.size, 7);
    EXPECT_EQ(release.sha256, "ab");

    const cli::Envelope envelope = cli::parseEnvelope("{\"PAYLOAD\": \"p\", \"signature\": \"s\"}");
    EXPECT_EQ(envelope.payload, "p");
    EXPECT_EQ(envelope.signature, "s");
    EXPECT_EQ(cli::parseUpdateConfig("{\"public_\xE2\x84\xAA" "ey\": \"kelvin\"}").publicKey, "kelvin");
    // A top-level null gives empty fields, not an error. A list is refused, as ShapeErrors shows.
    EXPECT_EQ(cli::parseEnvelope("null").payload, "");
}

TEST(UpdateDocuments, ShapeErrors) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {
             // The byte offset is where parsing stopped. The 10-character "{\"size\": 1" fails at
             // byte 10, its end.
             Case{"", "JSON inválido: erro de sintaxe no byte 0"},
             Case{"{\"size\": 1", "JSON inválido: erro de sintaxe no byte 10"},
             Case{"[]", "JSON inválido: esperado objeto, encontrado lista"},
             Case{"{\"size\": \"12\"}", "JSON inválido: size: esperado inteiro, encontrado texto"},
             Case{"{\"size\": 1.0}", "JSON inválido: size: esperado inteiro, encontrado 1.0"},
             Case{"{\"size\": 9223372036854775808}", "JSON inválido: size: esperado inteiro, encontrado 9223372036854775808"},
             Case{"{\"url\": 5}", "JSON inválido: url: esperado texto, encontrado número"},
             Case{"{\"version\": true}", "JSON inválido: version: esperado texto, encontrado booleano"},
         }) {
        EXPECT_EQ(errorOf([&] { cli::parseRelease(c.text); }), c.error) << c.text;
    }
}

}  // namespace
