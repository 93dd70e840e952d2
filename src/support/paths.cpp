// Lexical path operations with "/" separators, following Go's path/filepath on Unix.
#include "support/files.h"

namespace support {

std::string joinPath(std::string_view base, std::string_view name) {
    if (base.empty()) return std::string(name);
    if (name.empty()) return std::string(base);
    const bool baseSlash = base.back() == '/';
    const bool nameSlash = name.front() == '/';
    std::string joined(base);
    if (baseSlash && nameSlash) {
        name.remove_prefix(1);
    } else if (!baseSlash && !nameSlash) {
        joined += '/';
    }
    joined += name;
    return joined;
}

std::string cleanPath(std::string_view path) {
    if (path.empty()) return ".";
    const bool rooted = path[0] == '/';
    const std::size_t n = path.size();
    // `out` only ever shrinks back to a separator or to `dotdot`, the length of the
    // prefix that ".." may not remove (the root, or leading ".." elements).
    std::string out;
    out.reserve(n);
    std::size_t r = 0;
    std::size_t dotdot = 0;
    if (rooted) {
        out += '/';
        r = 1;
        dotdot = 1;
    }
    while (r < n) {
        if (path[r] == '/') {
            ++r;
        } else if (path[r] == '.' && (r + 1 == n || path[r + 1] == '/')) {
            ++r;
        } else if (path[r] == '.' && path[r + 1] == '.' && (r + 2 == n || path[r + 2] == '/')) {
            r += 2;
            if (out.size() > dotdot) {
                std::size_t w = out.size() - 1;
                while (w > dotdot && out[w] != '/') --w;
                out.resize(w);
            } else if (!rooted) {
                if (!out.empty()) out += '/';
                out += "..";
                dotdot = out.size();
            }
        } else {
            if ((rooted && out.size() != 1) || (!rooted && !out.empty())) out += '/';
            for (; r < n && path[r] != '/'; ++r) out += path[r];
        }
    }
    if (out.empty()) return ".";
    return out;
}

std::string parentDir(std::string_view path) {
    std::size_t end = path.size();
    while (end > 0 && path[end - 1] != '/') --end;
    return cleanPath(path.substr(0, end));
}

std::string baseName(std::string_view path) {
    if (path.empty()) return ".";
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    if (path.empty()) return "/";
    return std::string(path);
}

}  // namespace support
