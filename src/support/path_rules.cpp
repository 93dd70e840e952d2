// Go's path/filepath rules for Unix and for Windows, step for step, so that each
// host's paths come out exactly as a Go program on that host writes them.
#include "support/path_rules.h"

#include <cstddef>

namespace support {
namespace {

// ---- Unix ----

std::string unixClean(std::string_view path) {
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

// ---- Windows ----

bool isWindowsSeparator(char c) noexcept { return c == '\\' || c == '/'; }

char asciiUpper(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

std::string fromSlash(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '/') c = '\\';
    }
    return out;
}

// Whether `path` starts with `prefix`, ASCII case and the kind of separator aside,
// and the prefix ends there or at a separator.
bool hasPrefixFold(std::string_view path, std::string_view prefix) noexcept {
    if (path.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (isWindowsSeparator(prefix[i])) {
            if (!isWindowsSeparator(path[i])) return false;
        } else if (asciiUpper(prefix[i]) != asciiUpper(path[i])) {
            return false;
        }
    }
    return path.size() == prefix.size() || isWindowsSeparator(path[prefix.size()]);
}

// The length of a UNC volume: the host and share that follow the first `prefixLength`
// bytes, up to (not including) the separator after the share.
std::size_t uncLength(std::string_view path, std::size_t prefixLength) noexcept {
    int separators = 0;
    for (std::size_t i = prefixLength; i < path.size(); ++i) {
        if (isWindowsSeparator(path[i]) && ++separators == 2) return i;
    }
    return path.size();
}

std::size_t volumeNameLength(std::string_view path) noexcept {
    if (path.size() >= 2 && path[1] == ':') return 2;  // a drive letter, not checked to be A-Z
    if (path.empty() || !isWindowsSeparator(path[0])) return 0;
    // \\.\UNC\host\share keeps host and share in the volume, as plain UNC paths do.
    if (hasPrefixFold(path, "\\\\.\\UNC")) return uncLength(path, 8);
    // Local device (\\.\) and root local device (\\?\, \??\) paths: the element after
    // the prefix belongs to the volume, so cleaning \\?\C:\ keeps its last "\".
    if (hasPrefixFold(path, "\\\\.") || hasPrefixFold(path, "\\\\?") || hasPrefixFold(path, "\\??")) {
        if (path.size() == 3) return 3;
        for (std::size_t i = 4; i < path.size(); ++i) {
            if (isWindowsSeparator(path[i])) return i;
        }
        return path.size();
    }
    if (path.size() >= 2 && isWindowsSeparator(path[1])) return uncLength(path, 2);
    return 0;
}

// The output of cleaning. Go builds it lazily: while the output is still a prefix of the
// input nothing is copied, and only the first differing byte allocates a buffer as long
// as the input. Its fix-ups afterwards depend on that (they look only at a buffer that
// was allocated, and at all of it, bytes past the end of the output included), so the
// same steps are kept here.
class LazyBuffer {
public:
    explicit LazyBuffer(std::string_view path) : path_(path) {}

    char at(std::size_t i) const { return allocated_ ? buffer_[i] : path_[i]; }

    void append(char c) {
        if (!allocated_) {
            if (w_ < path_.size() && path_[w_] == c) {
                ++w_;
                return;
            }
            buffer_.assign(path_.size(), '\0');
            buffer_.replace(0, w_, path_.substr(0, w_));
            allocated_ = true;
        }
        buffer_[w_++] = c;
    }

    void prepend(std::string_view prefix) {
        buffer_.insert(0, prefix);
        w_ += prefix.size();
    }

    std::size_t& w() { return w_; }
    bool allocated() const { return allocated_; }
    const std::string& buffer() const { return buffer_; }
    std::string_view text() const {
        return allocated_ ? std::string_view(buffer_).substr(0, w_) : path_.substr(0, w_);
    }

private:
    std::string_view path_;
    std::string buffer_;
    std::size_t w_ = 0;
    bool allocated_ = false;
};

// Keeps cleaning from turning a relative path into an absolute or rooted one.
void postClean(LazyBuffer& out, std::size_t volumeLength) {
    if (volumeLength != 0 || !out.allocated()) return;
    // A ':' in the first element: "a/../c:" must not become the drive "c:".
    for (char c : out.buffer()) {
        if (isWindowsSeparator(c)) break;
        if (c == ':') {
            out.prepend(".\\");
            return;
        }
    }
    // A leading \??\ would name a root local device: "\a\..\??\c:\x" must not become "c:\x".
    const std::string& b = out.buffer();
    if (b.size() >= 3 && isWindowsSeparator(b[0]) && b[1] == '?' && b[2] == '?') out.prepend("\\.");
}

}  // namespace

std::string unixJoinPath(std::string_view base, std::string_view name) {
    if (base.empty()) return name.empty() ? std::string() : unixClean(name);
    std::string joined(base);
    joined += '/';
    joined += name;
    return unixClean(joined);
}

std::string unixCleanPath(std::string_view path) { return unixClean(path); }

std::string unixParentDir(std::string_view path) {
    std::size_t end = path.size();
    while (end > 0 && path[end - 1] != '/') --end;
    return unixClean(path.substr(0, end));
}

std::string unixBaseName(std::string_view path) {
    if (path.empty()) return ".";
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    if (path.empty()) return "/";
    return std::string(path);
}

bool unixIsAbsolute(std::string_view path) { return !path.empty() && path[0] == '/'; }

std::string windowsVolumeName(std::string_view path) { return fromSlash(path.substr(0, volumeNameLength(path))); }

std::string windowsCleanPath(std::string_view original) {
    const std::size_t volumeLength = volumeNameLength(original);
    const std::string_view volume = original.substr(0, volumeLength);
    const std::string_view path = original.substr(volumeLength);
    if (path.empty()) {
        // A UNC volume alone stays as it is; "C:" names the drive's current folder.
        if (volumeLength > 1 && isWindowsSeparator(original[0]) && isWindowsSeparator(original[1])) {
            return fromSlash(original);
        }
        return std::string(original) + ".";
    }
    const bool rooted = isWindowsSeparator(path[0]);
    const std::size_t n = path.size();
    LazyBuffer out(path);
    std::size_t r = 0;
    std::size_t dotdot = 0;  // where ".." must stop: the root, or after leading ".." elements
    if (rooted) {
        out.append('\\');
        r = 1;
        dotdot = 1;
    }
    std::size_t& w = out.w();
    while (r < n) {
        if (isWindowsSeparator(path[r])) {
            ++r;
        } else if (path[r] == '.' && (r + 1 == n || isWindowsSeparator(path[r + 1]))) {
            ++r;
        } else if (path[r] == '.' && path[r + 1] == '.' && (r + 2 == n || isWindowsSeparator(path[r + 2]))) {
            r += 2;
            if (w > dotdot) {
                --w;
                while (w > dotdot && !isWindowsSeparator(out.at(w))) --w;
            } else if (!rooted) {
                if (w > 0) out.append('\\');
                out.append('.');
                out.append('.');
                dotdot = w;
            }
        } else {
            if ((rooted && w != 1) || (!rooted && w != 0)) out.append('\\');
            for (; r < n && !isWindowsSeparator(path[r]); ++r) out.append(path[r]);
        }
    }
    if (w == 0) out.append('.');
    postClean(out, volumeLength);
    std::string cleaned(volume);
    cleaned += out.text();
    return fromSlash(cleaned);
}

std::string windowsJoinPath(std::string_view base, std::string_view name) {
    std::string joined;
    char last = '\0';
    for (std::string_view element : {base, name}) {
        if (joined.empty()) {
            // The first non-empty element goes in unchanged.
        } else if (isWindowsSeparator(last)) {
            // Leading separators of the next element would make "\" + "\a" the UNC "\\a".
            while (!element.empty() && isWindowsSeparator(element.front())) element.remove_prefix(1);
            // "\" + "??" must not become the root local device prefix \??\.
            if (joined.size() == 1 && element.starts_with("??") &&
                (element.size() == 2 || isWindowsSeparator(element[2]))) {
                joined += ".\\";
            }
        } else if (last == ':') {
            // "C:" + "f" stays relative to the drive's current folder: "C:f".
        } else {
            joined += '\\';
            last = '\\';
        }
        if (!element.empty()) {
            joined += element;
            last = element.back();
        }
    }
    if (joined.empty()) return "";
    return windowsCleanPath(joined);
}

std::string windowsParentDir(std::string_view path) {
    const std::string volume = windowsVolumeName(path);
    std::size_t end = path.size();
    while (end > volume.size() && !isWindowsSeparator(path[end - 1])) --end;
    const std::string dir = windowsCleanPath(path.substr(volume.size(), end - volume.size()));
    if (dir == "." && volume.size() > 2) return volume;  // a UNC volume is its own folder
    return volume + dir;
}

std::string windowsBaseName(std::string_view path) {
    if (path.empty()) return ".";
    while (!path.empty() && isWindowsSeparator(path.back())) path.remove_suffix(1);
    path.remove_prefix(volumeNameLength(path));
    std::size_t start = path.size();
    while (start > 0 && !isWindowsSeparator(path[start - 1])) --start;
    path.remove_prefix(start);
    if (path.empty()) return "\\";
    return std::string(path);
}

bool windowsIsAbsolute(std::string_view path) {
    const std::size_t volumeLength = volumeNameLength(path);
    if (volumeLength == 0) return false;
    if (isWindowsSeparator(path[0]) && isWindowsSeparator(path[1])) return true;  // UNC and device paths
    return path.size() > volumeLength && isWindowsSeparator(path[volumeLength]);
}

}  // namespace support
