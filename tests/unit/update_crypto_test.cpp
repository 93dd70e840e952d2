// Base64, hexadecimal, SHA-256 and Ed25519 of the update channel.
#include <gtest/gtest.h>

#include "cli/update_crypto.h"
#include "error_of.h"

namespace {

using testing_support::errorOf;

// value() throws when the digits are not valid hex, so a mistyped constant fails the test instead
// of comparing the wrong bytes.
std::string hex(const char* digits) { return cli::decodeHex(digits).value(); }

// RFC 8032, section 7.1, tests 1 to 3: public key, message, signature.
struct Vector {
    // Each field is hex text that hex() decodes before use. The message may be empty.
    const char* publicKey;
    const char* message;
    const char* signature;
};
const Vector kRfc8032[] = {
    {"d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe2"
     "4655141438e7a100b"},
    {"3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302ae"
     "eb00d291612bb0c00"},
    {"fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28"
     "dc027beceea1ec40a"},
};

TEST(UpdateCrypto, Rfc8032VectorsVerify) {
    for (const Vector& v : kRfc8032) {
        // The arguments go in this order: signature, message, public key.
        EXPECT_TRUE(cli::verifyEd25519(hex(v.signature), hex(v.message), hex(v.publicKey))) << v.publicKey;
    }
}

TEST(UpdateCrypto, AnyChangedByteFailsTheSignature) {
    const Vector& v = kRfc8032[2];
    for (const char* part : {"signature", "message", "key"}) {
        std::string signature = hex(v.signature);
        std::string message = hex(v.message);
        std::string key = hex(v.publicKey);
        // The first letter of part selects which of the three strings to change.
        std::string& changed = part[0] == 's' ? signature : part[0] == 'm' ? message : key;
        // Flips the lowest bit of byte 1. Every part of this vector has at least two bytes, so
        // index 1 exists.
        changed[1] = static_cast<char>(changed[1] ^ 0x01);
        EXPECT_FALSE(cli::verifyEd25519(signature, message, key)) << part;
    }
    // A valid signature of another message, and sizes that are not Ed25519's.
    EXPECT_FALSE(cli::verifyEd25519(hex(v.signature), hex(kRfc8032[1].message), hex(v.publicKey)));
    // A 63-byte signature and, in the next check, a 33-byte key are refused as the wrong size for
    // Ed25519.
    EXPECT_FALSE(cli::verifyEd25519(hex(v.signature).substr(0, 63), hex(v.message), hex(v.publicKey)));
    EXPECT_FALSE(cli::verifyEd25519(hex(v.signature), hex(v.message), hex(v.publicKey) + "x"));
}

TEST(UpdateCrypto, Base64IsTheStandardPaddedAlphabet) {
    EXPECT_EQ(cli::decodeBase64("aGVsbG8gd29ybGQ="), "hello world");
    // The CR and LF are skipped, and '+' and '/' decode as the standard alphabet.
    EXPECT_EQ(cli::decodeBase64("+/+/\r\n"), "\xfb\xff\xbf");
    EXPECT_EQ(cli::decodeBase64(""), "");
    EXPECT_EQ(cli::encodeBase64("hello world"), "aGVsbG8gd29ybGQ=");
    EXPECT_EQ(cli::encodeBase64("\xfb\xff\xbf"), "+/+/");
    struct Case {
        const char* text;
        const char* error;
    };
    // Error positions: 15 characters without padding fail at byte 15, URL-safe '-' fails at byte
    // 0, and an inner space fails at byte 4.
    for (const Case& c : {Case{"aGVsbG8gd29ybGQ", "illegal base64 data at input byte 15"},
                          Case{"-_-_", "illegal base64 data at input byte 0"},
                          Case{"aGVs bG8=", "illegal base64 data at input byte 4"}}) {
        EXPECT_EQ(errorOf([&] { cli::decodeBase64(c.text); }), c.error) << c.text;
    }
}

TEST(UpdateCrypto, HexadecimalOfEitherCase) {
    // Upper and lower case digits both decode.
    EXPECT_EQ(cli::decodeHex("00ff7Fa0"), std::string("\x00\xff\x7f\xa0", 4));
    EXPECT_EQ(cli::decodeHex(""), "");
    // Odd lengths, non-hex characters, spaces and a 0x prefix all give nullopt rather than an
    // exception.
    for (const char* text : {"0", "abc", "0g", "00 ", " 00", "0x00"}) EXPECT_EQ(cli::decodeHex(text), std::nullopt) << text;
}

TEST(UpdateCrypto, Sha256) {
    // sha256Of returns the raw 32 bytes, so the expected hex is decoded before comparing.
    EXPECT_EQ(cli::sha256Of("abc"), hex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(cli::sha256Of(""), hex("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

}  // namespace
