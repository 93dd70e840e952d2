/*
 * Fetches one update-channel address with the HTTPS client, but only after secureURL accepts it. A
 * redirect, a non-200 status or an oversized body becomes an error before the body is handed back.
 */
#include "cli/update_download.h"

#include "cli/secure_url.h"
#include "platform/https_get.h"
#include "support/error.h"

namespace cli {

std::string download(const std::string& address, std::uint64_t limit) {
    if (!secureURL(address)) throw support::Error("HTTPS obrigatório");
    platform::HttpsResponse response = platform::httpsGet(address, limit, std::chrono::seconds(kDownloadSeconds));
    if (response.redirect) throw support::Error("redirecionamentos não permitidos");
    if (response.status != 200) throw support::Error("HTTP " + std::to_string(response.status));
    // The client is given the limit, but the body is measured again here, so one byte past the
    // limit becomes an error.
    if (response.body.size() > limit) throw support::Error("download excede limite");
    return std::move(response.body);
}

}  // namespace cli
