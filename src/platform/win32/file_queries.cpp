// Status queries on Windows, through a handle opened only to read attributes: the
// link itself with Links::Keep.
#include <windows.h>

#include "platform/win32/file_info.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide.h"
#include "support/files.h"

namespace support {

WalkEntry::Kind fileKind(const std::string& path, Links links) {
    // The operation named in errors follows Go: stat when links are followed, lstat when they are
    // not.
    const std::string_view op = links == Links::Follow ? "stat" : "lstat";
    platform::Handle file(platform::openForStatus(path, links));
    WalkEntry::Kind kind = WalkEntry::Kind::Other;
    // Both a failed open and a failed kind query leave their code in GetLastError for the error
    // text.
    if (!file.valid() || !platform::kindOfHandle(file.get(), kind)) {
        platform::throwWindowsPathError(op, path, ::GetLastError());
    }
    return kind;
}

bool isMissing(const std::string& path, Links links) noexcept {
    platform::Handle file(platform::openForStatus(path, links));
    // Only a not-found code counts as missing, so an open that is denied or blocked by sharing is
    // not missing.
    return !file.valid() && platform::isNotFound(::GetLastError());
}

bool isRegularFile(const std::string& path) {
    platform::Handle file(platform::openForStatus(path, Links::Follow));
    WalkEntry::Kind kind = WalkEntry::Kind::Other;
    // kindOfHandle gives Other for devices, so consoles and pipes are not regular files here.
    return file.valid() && platform::kindOfHandle(file.get(), kind) && kind == WalkEntry::Kind::File;
}

std::string realPath(const std::string& path) {
    platform::Handle file(platform::openForStatus(path, Links::Follow));
    // An empty string means the path could not be resolved.
    if (!file.valid()) return "";
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return "";
        // A result below the buffer size is the length without the NUL; otherwise it is the room
        // needed, so the buffer grows and the call is made again.
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        buffer.resize(length);  // the room needed, final NUL included
    }
    // The answer is in the long form: \\?\C:\dir, \\?\UNC\server\share\dir.
    std::string resolved = platform::narrow(buffer);
    // \\?\UNC\server\share becomes \\server\share: the eight-character prefix is replaced by two
    // backslashes.
    if (resolved.starts_with("\\\\?\\UNC\\")) return "\\\\" + resolved.substr(8);
    if (resolved.starts_with("\\\\?\\")) return resolved.substr(4);
    return resolved;
}

}  // namespace support
