// Downloads of the update channel.
#pragma once

#include <cstdint>
#include <string>

namespace cli {

// Every download ends within this time, from the connection to the last byte.
inline constexpr int kDownloadSeconds = 60;

// The body of `address`, of at most `limit` bytes. Errors: "HTTPS obrigatório" for an
// address that secureURL rejects (nothing is sent), "redirecionamentos não permitidos",
// "HTTP <status>" for any status but 200, "download excede limite" when more than
// `limit` bytes arrive (at most limit + 1 are read), and the client's own failures.
std::string download(const std::string& address, std::uint64_t limit);

}  // namespace cli
