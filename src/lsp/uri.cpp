/*
 * Converts between file: URIs and local paths. pathOfUri matches the scheme without regard to case
 * and accepts only an empty or "localhost" host. It then drops any query or fragment,
 * percent-decodes the rest and cleans the result. uriOfPath percent-encodes every byte except
 * unreserved ones and '/'. On Windows a '/' before a drive letter is removed on the way in, and on
 * the way out backslashes become '/' and a leading '/' is added.
 */
#include "lsp/uri.h"

#include "support/files.h"

namespace lsp {
namespace {

// The value of a hexadecimal digit in either case, or -1 for any other character.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ASCII letters, digits and - . _ ~, the bytes uriOfPath copies unencoded.
bool unreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

std::optional<std::string> pathOfUri(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (uri.size() < scheme.size()) return std::nullopt;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = uri[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) return std::nullopt;
    }
    uri.remove_prefix(scheme.size());
    // An authority (a host) other than empty or localhost names another machine.
    const std::size_t slash = uri.find('/');
    // With no '/' after the authority there is no path at all.
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = uri.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    uri.remove_prefix(slash);
    uri = uri.substr(0, uri.find_first_of("?#"));
    std::string path;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        // A '%' needs two more bytes, so a URI ending in "%2" fails.
        if (i + 2 >= uri.size()) return std::nullopt;
        const int high = hexValue(uri[i + 1]);
        const int low = hexValue(uri[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // Example: "%20" gives 2 * 16 + 0 = 32, a space.
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    // A path holding a NUL byte, which only a decoded "%00" can bring in, is refused.
    if (path.find('\0') != std::string::npos) return std::nullopt;
#ifdef _WIN32
    // "/c:/p" names the drive c:.
    if (path.size() >= 3 && path[0] == '/' && path[2] == ':') path.erase(0, 1);
#endif
    return support::cleanPath(path);
}

std::string uriOfPath(std::string_view path) {
    std::string generic(path);
#ifdef _WIN32
    for (char& c : generic) {
        if (c == '\\') c = '/';
    }
    if (!generic.empty() && generic[0] != '/') generic.insert(generic.begin(), '/');
#endif
    std::string out = "file://";
    constexpr char kHex[] = "0123456789ABCDEF";
    for (const char ch : generic) {
        // Taken as unsigned so that the bytes of a multi-byte character index kHex correctly, e.g.
        // "é" (0xC3 0xA9) becomes "%C3%A9".
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c) || c == '/') {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace lsp
