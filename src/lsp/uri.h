// file: URIs of the protocol against the paths the compiler opens.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lsp {

// The path of a file: URI ("file:///p/a%20b.vel" -> "/p/a b.vel"; on Windows
// "file:///c%3A/p/x.vel" -> "c:\p\x.vel"), cleaned; nothing for another scheme or a
// malformed URI.
std::optional<std::string> pathOfUri(std::string_view uri);

// The file: URI of an absolute path, with every byte outside the unreserved set and
// "/" percent-encoded, as editors write them.
std::string uriOfPath(std::string_view path);

}  // namespace lsp
