// Recursive removal on Windows that never follows a link or junction: links are
// removed themselves (DeleteFileW and RemoveDirectoryW do not follow them), and a
// folder is emptied only while an open handle, which refuses renames and deletion,
// keeps it the folder that was checked. Read-only entries lose that attribute when it
// refuses their deletion, as Go's os.RemoveAll does there.
#include <windows.h>

#include <optional>
#include <vector>

#include "platform/win32/file_info.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide.h"
#include "support/error.h"
#include "support/files.h"
#include "support/path_rules.h"

namespace support {
namespace {

using platform::isNotFound;

bool endsWithDot(std::string_view path) {
    if (path == ".") return true;
    return path.size() >= 2 && path.back() == '.' && isPathSeparator(path[path.size() - 2]);
}

// Clears the read-only attribute of `name`; false when it had none or keeps it.
bool clearReadOnly(const std::wstring& name) {
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0) return false;
    return ::SetFileAttributesW(name.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) != 0;
}

// Deletes a file or link, or removes a folder or folder link; 0 or the error code.
DWORD deleteOnce(const std::wstring& name, bool folder) {
    const BOOL done = folder ? ::RemoveDirectoryW(name.c_str()) : ::DeleteFileW(name.c_str());
    return done ? 0 : ::GetLastError();
}

DWORD deleteEntry(const std::wstring& name, bool folder) {
    DWORD code = deleteOnce(name, folder);
    if (code == ERROR_ACCESS_DENIED && clearReadOnly(name)) code = deleteOnce(name, folder);
    return isNotFound(code) ? 0 : code;
}

void removeEntry(const std::string& path);

// Removes what the folder `path` holds, then the folder; the first error wins.
void removeFolder(const std::string& path, const std::wstring& name) {
    std::optional<Error> firstError;
    {
        // No FILE_SHARE_DELETE: while this handle is open nobody can rename or remove
        // the folder, so the names below lead into it and nowhere else.
        platform::Handle pin(::CreateFileW(name.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!pin.valid()) {
            const DWORD code = ::GetLastError();
            if (isNotFound(code)) return;
            platform::throwWindowsPathError("openfdat", path, code);
        }
        WalkEntry::Kind kind = WalkEntry::Kind::Other;
        if (!platform::kindOfHandle(pin.get(), kind)) platform::throwWindowsPathError("openfdat", path, ::GetLastError());
        if (kind != WalkEntry::Kind::Directory) {
            // Replaced by a link or a file meanwhile: remove that instead.
            pin.close();
            if (const DWORD code = deleteEntry(name, kind == WalkEntry::Kind::Symlink)) {
                platform::throwWindowsPathError("unlinkat", path, code);
            }
            return;
        }
        for (const DirEntry& child : listDir(path)) {
            try {
                removeEntry(joinPath(path, child.name));
            } catch (const Error& e) {
                if (!firstError) firstError = e;
            }
        }
    }
    const DWORD code = deleteEntry(name, /*folder=*/true);
    if (code == 0) return;
    if (firstError) throw *firstError;
    platform::throwWindowsPathError("unlinkat", path, code);
}

void removeEntry(const std::string& path) {
    const std::wstring name = platform::widen(path);
    // The simple case: a file or a link to a file.
    DWORD code = deleteEntry(name, /*folder=*/false);
    if (code == 0) return;
    const DWORD attributes = ::GetFileAttributesW(name.c_str());  // of a link itself
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD statusCode = ::GetLastError();
        if (isNotFound(statusCode)) return;
        platform::throwWindowsPathError("unlinkat", path, code);
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) platform::throwWindowsPathError("unlinkat", path, code);
    // An empty folder, or a link or junction to a folder (removed without being followed).
    code = deleteEntry(name, /*folder=*/true);
    if (code == 0) return;
    if (code != ERROR_DIR_NOT_EMPTY) platform::throwWindowsPathError("unlinkat", path, code);
    removeFolder(path, name);
}

}  // namespace

void removeAll(const std::string& path) {
    if (path.empty()) return;
    if (endsWithDot(path)) throw Error("RemoveAll " + path + ": invalid argument");
    removeEntry(path);
}

}  // namespace support
