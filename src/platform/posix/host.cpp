// Facts about a POSIX host.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/host.h"
#include "platform/path_list.h"
#include "support/error.h"

namespace platform {

// Chosen at compile time; the names match Go's GOOS values, and any other system stops the build.
std::string_view hostOS() noexcept {
#if defined(__linux__)
    return "linux";
#elif defined(__APPLE__)
    return "darwin";
#elif defined(__FreeBSD__)
    return "freebsd";
#elif defined(__OpenBSD__)
    return "openbsd";
#elif defined(__NetBSD__)
    return "netbsd";
#else
#error "unknown host operating system"
#endif
}

// Go's GOARCH names for the target. The ppc64le test must come before plain ppc64, since both
// define __powerpc64__.
std::string_view hostArch() noexcept {
#if defined(__x86_64__)
    return "amd64";
#elif defined(__aarch64__)
    return "arm64";
#elif defined(__i386__)
    return "386";
#elif defined(__arm__)
    return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
    return "riscv64";
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
    return "ppc64le";
#elif defined(__powerpc64__)
    return "ppc64";
#elif defined(__s390x__)
    return "s390x";
#elif defined(__loongarch64)
    return "loong64";
#else
#error "unknown host processor"
#endif
}

// Reads the /proc/self/exe link, giving an empty string when it cannot be read. readlink neither
// adds a terminator nor reports cutting off, so a result that fills the buffer may be incomplete.
std::string executablePath() {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<std::size_t>(length) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(length));
            // The system marks a program whose file was removed since it started.
            constexpr std::string_view deleted = " (deleted)";
            // For example, "/usr/bin/tool (deleted)" becomes "/usr/bin/tool"; a path that is only
            // the marker is left as it is.
            if (buffer.size() > deleted.size() && buffer.ends_with(deleted)) buffer.resize(buffer.size() - deleted.size());
            return buffer;
        }
        buffer.resize(buffer.size() * 2);  // possibly cut off: try again with more room
    }
}

// An unset variable and an empty one both give an empty string.
std::string getEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::vector<std::string> splitPathList(std::string_view list) { return splitUnixPathList(list); }

namespace {

// $<variable> when set, else ~/<fallback>, as Go's os.UserConfigDir and os.UserCacheDir.
std::string xdgDir(const char* variable, const char* fallback) {
    // An empty variable counts as unset. For example, with XDG_CONFIG_HOME unset and HOME=/home/u,
    // the result is /home/u/.config; the HOME value is not checked for being absolute.
    std::string dir = getEnv(variable);
    if (dir.empty()) {
        dir = getEnv("HOME");
        if (dir.empty()) throw support::Error(std::string("neither $") + variable + " nor $HOME are defined");
        return dir + "/" + fallback;
    }
    // A relative value is refused rather than resolved against the current folder.
    if (dir[0] != '/') throw support::Error(std::string("path in $") + variable + " is relative");
    return dir;
}

}  // namespace

std::string userConfigDir() { return xdgDir("XDG_CONFIG_HOME", ".config"); }

std::string userCacheDir() { return xdgDir("XDG_CACHE_HOME", ".cache"); }

bool privateFolder(const std::string& folder) {
    struct stat info {};
    // Passes only for a real folder, not a link to one, owned by the effective user and not
    // writable by group or others; for example, mode 0755 passes and 0775 fails.
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// POSIX programs carry no suffix, so the name is returned unchanged.
std::string executableName(std::string_view program) { return std::string(program); }

}  // namespace platform
