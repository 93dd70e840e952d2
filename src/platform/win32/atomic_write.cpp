// Atomic replacement on Windows: a new file ".<name>.tmp-<random>" (or the chosen name)
// beside the target, written and flushed, then moved over the target with MoveFileExW,
// which replaces it in one step and returns only once the move is on the disk.
#include "support/atomic_write.h"

#include <windows.h>

#include "platform/random_name.h"
#include "platform/win32/file_info.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide.h"
#include "support/error.h"
#include "support/files.h"

namespace support {
namespace {

// The temporary file of one replacement: removed unless it was moved into place.
class PendingFile {
public:
    PendingFile(HANDLE handle, std::string path) : handle_(handle), path_(std::move(path)) {}
    ~PendingFile() {
        if (committed_) return;
        handle_.close();
        try {
            removeFile(path_);
        } catch (...) {
            // Nothing more can be done; the name shows what it was.
        }
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::string& path() const noexcept { return path_; }
    platform::Handle& handle() noexcept { return handle_; }
    void commit() noexcept { committed_ = true; }

private:
    platform::Handle handle_;
    std::string path_;
    bool committed_ = false;
};

// Without the owner's write bit the new file is read-only, as Go creates it.
DWORD attributesFor(unsigned mode) { return (mode & 0200u) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL; }

HANDLE createFresh(const std::string& prefix, const std::string& suffix, unsigned mode, std::string& name) {
    for (int attempt = 0;; ++attempt) {
        name = prefix + platform::randomName() + suffix;
        const HANDLE file = ::CreateFileW(platform::widen(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          attributesFor(mode), nullptr);
        if (file != INVALID_HANDLE_VALUE) return file;
        const DWORD code = ::GetLastError();
        if ((code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) || attempt == 100) {
            platform::throwWindowsPathError("open", prefix + "*" + suffix, code);
        }
    }
}

// MoveFileExW does not replace a read-only file, which a POSIX rename does: the target
// loses the attribute for the move and gets it back when the move fails.
bool moveOver(const std::wstring& from, const std::wstring& to) {
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (::MoveFileExW(from.c_str(), to.c_str(), flags)) return true;
    const DWORD code = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(to.c_str());
    if (code != ERROR_ACCESS_DENIED || attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & FILE_ATTRIBUTE_READONLY) == 0 ||
        !::SetFileAttributesW(to.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY})) {
        ::SetLastError(code);
        return false;
    }
    if (::MoveFileExW(from.c_str(), to.c_str(), flags)) return true;
    ::SetFileAttributesW(to.c_str(), attributes);
    ::SetLastError(code);
    return false;
}

}  // namespace

void replaceFileAtomically(const std::string& path, std::string_view data, const AtomicWriteOptions& options) {
    const std::string prefix = joinPath(
        parentDir(path), options.temporaryPrefix.empty() ? "." + baseName(path) + ".tmp-" : options.temporaryPrefix);
    std::string name;
    const HANDLE created = createFresh(prefix, options.temporarySuffix, options.mode, name);
    PendingFile pending(created, name);
    while (!data.empty()) {
        const DWORD chunk = data.size() > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(data.size());
        DWORD put = 0;
        if (!::WriteFile(pending.handle().get(), data.data(), chunk, &put, nullptr)) {
            platform::throwWindowsPathError("write", name, ::GetLastError());
        }
        data.remove_prefix(put);
    }
    if (!::FlushFileBuffers(pending.handle().get())) platform::throwWindowsPathError("sync", name, ::GetLastError());
    if (!pending.handle().close()) platform::throwWindowsPathError("close", name, ::GetLastError());
    if (options.written) options.written();

    if (options.beforeRename) options.beforeRename();
    if (!moveOver(platform::widen(name), platform::widen(path))) {
        const DWORD code = ::GetLastError();
        throw Error("rename " + name + " " + path + ": " + platform::windowsErrorText(code));
    }
    pending.commit();
}

}  // namespace support
