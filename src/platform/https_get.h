// One HTTPS request of the update channel: libcurl, loaded when the first download
// happens, on Linux (so the program itself links no TLS library); WinHTTP on Windows.
// Certificates are checked the platform's default way; on Linux the standard
// SSL_CERT_FILE (else CURL_CA_BUNDLE) and SSL_CERT_DIR variables name other trusted
// authorities.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace platform {

struct HttpsResponse {
    int status = 0;
    // A redirection status (301, 302, 303, 307, 308) with a Location header: never followed.
    bool redirect = false;
    // At most limit + 1 bytes of the body, so that the caller sees when there were more.
    std::string body;
};

// GETs `url` (https only) within `timeout` in total, from the connection to the last
// byte. Throws support::Error("Get \"<url>\": <reason>") when no response arrives in
// time or at all, and a clear message when the HTTPS client cannot be loaded.
HttpsResponse httpsGet(const std::string& url, std::uint64_t limit, std::chrono::seconds timeout);

}  // namespace platform
