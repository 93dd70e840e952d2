// The path operations of files.h with the running host's rule (path_rules.h).
#include "support/files.h"
#include "support/path_rules.h"

namespace support {

#ifdef _WIN32

// Go's filepath.Join: the result is cleaned, which also turns every "/" of a relative
// part such as "src/routes" into "\".
std::string joinPath(std::string_view base, std::string_view name) { return windowsJoinPath(base, name); }
std::string cleanPath(std::string_view path) { return windowsCleanPath(path); }
std::string parentDir(std::string_view path) { return windowsParentDir(path); }
std::string baseName(std::string_view path) { return windowsBaseName(path); }
bool isAbsolutePath(std::string_view path) { return windowsIsAbsolute(path); }
bool isPathSeparator(char c) noexcept { return c == '\\' || c == '/'; }
char pathSeparator() noexcept { return '\\'; }

#else

// Exactly one "/" between the parts and nothing cleaned: the paths velora has always
// printed on Unix keep every element the caller gave.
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

std::string cleanPath(std::string_view path) { return unixCleanPath(path); }
std::string parentDir(std::string_view path) { return unixParentDir(path); }
std::string baseName(std::string_view path) { return unixBaseName(path); }
bool isAbsolutePath(std::string_view path) { return unixIsAbsolute(path); }
bool isPathSeparator(char c) noexcept { return c == '/'; }
char pathSeparator() noexcept { return '/'; }

#endif

}  // namespace support
