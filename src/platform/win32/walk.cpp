// Folder walks in name order on Windows. Each folder is read through one open handle,
// so the entries come from the folder that was checked, and a walk never enters a link
// or junction (a folder replaced by one while the walk runs fails instead).
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/win32/file_info.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide.h"
#include "support/files.h"

namespace support {
namespace {

using Kind = WalkEntry::Kind;

std::vector<DirEntry> readSortedDir(const std::string& path, Links links) {
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (links == Links::Keep) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    platform::Handle dir(::CreateFileW(platform::widen(path).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                       platform::kShareAll, nullptr, OPEN_EXISTING, flags, nullptr));
    if (!dir.valid()) platform::throwWindowsPathError("open", path, ::GetLastError());
    Kind kind = Kind::Other;
    if (!platform::kindOfHandle(dir.get(), kind)) platform::throwWindowsPathError("open", path, ::GetLastError());
    if (kind != Kind::Directory) platform::throwWindowsPathError("open", path, ERROR_DIRECTORY);

    std::vector<DirEntry> children;
    // FILE_FULL_DIR_INFO records, 8-byte aligned; for a reparse point EaSize holds its tag.
    std::vector<LONGLONG> buffer(8192);
    const auto bytes = static_cast<DWORD>(buffer.size() * sizeof(LONGLONG));
    for (;;) {
        if (!::GetFileInformationByHandleEx(dir.get(), FileFullDirectoryInfo, buffer.data(), bytes)) {
            const DWORD code = ::GetLastError();
            if (code == ERROR_NO_MORE_FILES) break;
            platform::throwWindowsPathError("readdir", path, code);
        }
        const auto* at = reinterpret_cast<const unsigned char*>(buffer.data());
        for (;;) {
            const auto* entry = reinterpret_cast<const FILE_FULL_DIR_INFO*>(at);
            const std::wstring_view name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..") {
                children.push_back({platform::narrow(name), platform::kindOf(entry->FileAttributes, entry->EaSize)});
            }
            if (entry->NextEntryOffset == 0) break;
            at += entry->NextEntryOffset;
        }
    }
    std::sort(children.begin(), children.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return children;
}

void walkInto(const std::string& dir, std::vector<WalkEntry>& out) {
    for (DirEntry& child : readSortedDir(dir, Links::Keep)) {
        std::string path = cleanPath(joinPath(dir, child.name));
        out.push_back({path, child.kind});
        if (child.kind == Kind::Directory) walkInto(path, out);
    }
}

}  // namespace

std::vector<DirEntry> listDir(const std::string& dir) { return readSortedDir(dir, Links::Follow); }

std::vector<WalkEntry> walkSorted(const std::string& dir) {
    std::vector<WalkEntry> entries;
    // A link to a folder, like a file, is a leaf: there is nothing below it.
    if (fileKind(dir, Links::Keep) == Kind::Directory) walkInto(dir, entries);
    return entries;
}

}  // namespace support
