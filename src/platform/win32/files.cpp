// File access on Windows through the UTF-16 system calls, with the error texts Go's os
// package has there ("open C:\p\x: The system cannot find the file specified.").
#include <windows.h>

#include "platform/win32/file_info.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide.h"
#include "support/error.h"
#include "support/files.h"
#include "support/path_rules.h"

namespace support {
namespace {

using platform::Handle;
using platform::widen;

[[noreturn]] void fail(std::string_view op, const std::string& path) {
    platform::throwWindowsPathError(op, path, ::GetLastError());
}

HANDLE openForReading(const std::string& path) {
    // Folders open too, so that reading one fails at the read, as in Go.
    return ::CreateFileW(widen(path).c_str(), GENERIC_READ, platform::kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

std::string readAll(HANDLE file, const std::string& path, long long sizeHint) {
    std::string data;
    if (sizeHint > 0) data.reserve(static_cast<std::size_t>(sizeHint));
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            if (::GetLastError() == ERROR_BROKEN_PIPE) break;  // the end of a pipe's data
            fail("read", path);
        }
        if (got == 0) break;
        data.append(buffer, got);
    }
    return data;
}

[[noreturn]] void throwNotRegular(const std::string& path) { throw Error("arquivo não regular: " + path); }

}  // namespace

std::string readFile(const std::string& path) {
    Handle file(openForReading(path));
    if (!file.valid()) fail("open", path);
    LARGE_INTEGER size{};
    return readAll(file.get(), path, ::GetFileSizeEx(file.get(), &size) ? size.QuadPart : 0);
}

std::string readRegularFile(const std::string& path, FileStamp* stamp) {
    Handle file(openForReading(path));
    if (!file.valid()) fail("open", path);
    WalkEntry::Kind kind = WalkEntry::Kind::Other;
    if (!platform::kindOfHandle(file.get(), kind)) fail("stat", path);
    // Consoles, pipes and other devices; a folder is left to the read, which names the problem.
    if (kind == WalkEntry::Kind::Other) throwNotRegular(path);
    FileStamp read;
    if (!platform::stampOfHandle(file.get(), read)) fail("stat", path);
    if (stamp != nullptr) *stamp = read;
    return readAll(file.get(), path, read.size);
}

std::optional<FileStamp> fileStamp(const std::string& path) {
    Handle file(platform::openForStatus(path, Links::Keep));
    FileStamp stamp;
    if (!file.valid() || !platform::stampOfHandle(file.get(), stamp)) return std::nullopt;
    return stamp;
}

void writeFile(const std::string& path, std::string_view data, unsigned mode) {
    // Without the owner's write bit a new file is read-only, as Go creates it. An
    // existing file is opened and emptied rather than created anew, which would fail
    // for a hidden one.
    const DWORD attributes = (mode & 0200u) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
    Handle file(::CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, attributes, nullptr));
    if (!file.valid()) fail("open", path);
    if (!::SetEndOfFile(file.get())) fail("open", path);
    while (!data.empty()) {
        const DWORD chunk = data.size() > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(data.size());
        DWORD put = 0;
        if (!::WriteFile(file.get(), data.data(), chunk, &put, nullptr)) fail("write", path);
        data.remove_prefix(put);
    }
    if (!file.close()) fail("close", path);
}

bool exists(const std::string& path) {
    Handle file(platform::openForStatus(path, Links::Follow));
    // A file opened by another program without any sharing still has attributes.
    return file.valid() || (::GetLastError() == ERROR_SHARING_VIOLATION &&
                            ::GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES);
}

bool isDirectory(const std::string& path) {
    Handle file(platform::openForStatus(path, Links::Follow));
    WalkEntry::Kind kind = WalkEntry::Kind::Other;
    return file.valid() && platform::kindOfHandle(file.get(), kind) && kind == WalkEntry::Kind::Directory;
}

// Go's MkdirAll: an existing non-folder fails (Go's ENOTDIR, which is
// ERROR_PATH_NOT_FOUND there), parents are made first, the volume name is never made,
// and a failed creation of something that is a folder by then is no error.
void makeDirs(const std::string& path, unsigned mode) {
    if (isDirectory(path)) return;
    if (exists(path)) platform::throwWindowsPathError("mkdir", path, ERROR_PATH_NOT_FOUND);
    std::size_t i = path.size();
    while (i > 0 && isPathSeparator(path[i - 1])) --i;
    while (i > 0 && !isPathSeparator(path[i - 1])) --i;
    if (i > 0) {
        const std::string parent = path.substr(0, i - 1);
        if (parent.size() > windowsVolumeName(path).size()) makeDirs(parent, mode);
    }
    if (!::CreateDirectoryW(widen(path).c_str(), nullptr)) {
        const DWORD code = ::GetLastError();
        if (isDirectory(path)) return;
        platform::throwWindowsPathError("mkdir", path, code);
    }
}

std::string currentDir() {
    for (DWORD size = MAX_PATH;;) {
        std::wstring buffer(size, L'\0');
        const DWORD length = ::GetCurrentDirectoryW(size, buffer.data());
        if (length == 0) throw Error("getwd: " + platform::windowsErrorText(::GetLastError()));
        if (length < size) {
            buffer.resize(length);
            return platform::narrow(buffer);
        }
        size = length;  // the room needed, final NUL included
    }
}

}  // namespace support
