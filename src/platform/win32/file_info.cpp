/*
 * Turns Windows file information into the portable kinds and stamps. A handle opened only for
 * attributes is queried for its attributes and reparse tag to get the kind, and kindOfHandle then
 * feeds stampOfHandle. stampOfHandle fills a FileStamp with the volume serial, file index, size, a
 * POSIX-like mode and Unix times, and it succeeds only when all three of its queries do.
 */
#include "platform/win32/file_info.h"

#include "platform/win32/wide.h"

namespace platform {
namespace {

using Kind = support::WalkEntry::Kind;

// 100-nanosecond ticks since 1601 to seconds and nanoseconds since 1970.
void unixTime(long long ticks, long long& seconds, long long& nanoseconds) {
    // The 1601-to-1970 gap in 100-nanosecond ticks: 11644473600 seconds times 10^7.
    constexpr long long kEpochTicks = 116444736000000000LL;
    constexpr long long kTicksPerSecond = 10000000LL;
    const long long since = ticks - kEpochTicks;
    seconds = since / kTicksPerSecond;
    long long rest = since % kTicksPerSecond;
    // Division truncates toward zero, so times before 1970 are floored: since = -5 gives rest
    // 9999995 and seconds -1, that is 999999500 nanoseconds.
    if (rest < 0) {
        rest += kTicksPerSecond;
        --seconds;
    }
    nanoseconds = rest * 100;
}

long long ticksOf(const FILETIME& time) {
    // The two 32-bit halves are joined as unsigned, then read as signed ticks.
    return static_cast<long long>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

unsigned modeOf(DWORD attributes, Kind kind) {
    // Example: a read-only folder gets 0444 | 0111 | 040000, which is 040555, and a writable file
    // gets 0100666.
    unsigned mode = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444u : 0666u;
    switch (kind) {
        case Kind::Directory: return mode | 0111u | 0040000u;
        case Kind::Symlink: return mode | 0120000u;
        case Kind::File: return mode | 0100000u;
        case Kind::Other: return mode;
    }
    return mode;
}

}  // namespace

HANDLE openForStatus(const std::string& path, support::Links links) noexcept {
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;  // folders can only be opened with it
    if (links == support::Links::Keep) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    // Any exception, as from the path conversion, becomes an invalid handle with
    // ERROR_NOT_ENOUGH_MEMORY as the last error, which callers read just as they would after a
    // failed open.
    try {
        return ::CreateFileW(widen(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING, flags,
                             nullptr);
    } catch (...) {
        ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
}

bool isNotFound(unsigned long code) noexcept {
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_BAD_NETPATH;
}

Kind kindOf(DWORD attributes, DWORD reparseTag) noexcept {
    // Reparse points that are not name surrogates fall through and are judged by the folder bit
    // alone.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsReparseTagNameSurrogate(reparseTag)) {
        return Kind::Symlink;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::Directory : Kind::File;
}

bool kindOfHandle(HANDLE handle, Kind& kind) noexcept {
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) return false;
    kind = kindOf(tag.FileAttributes, tag.ReparseTag);
    // Consoles, pipes and other devices are not files on a disk.
    if (kind == Kind::File && ::GetFileType(handle) != FILE_TYPE_DISK) kind = Kind::Other;
    return true;
}

bool stampOfHandle(HANDLE handle, support::FileStamp& stamp) noexcept {
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    Kind kind = Kind::Other;
    // Any failed query fails the whole stamp before any field of it is written.
    if (!::GetFileInformationByHandle(handle, &info) ||
        !::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) || !kindOfHandle(handle, kind)) {
        return false;
    }
    stamp.device = info.dwVolumeSerialNumber;
    // The 64-bit file index is built from its two halves and stands in for the inode.
    stamp.inode = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    stamp.size = static_cast<long long>((static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    stamp.mode = modeOf(info.dwFileAttributes, kind);
    unixTime(ticksOf(info.ftLastWriteTime), stamp.modifiedSeconds, stamp.modifiedNanoseconds);
    // The change time, of data or metadata, comes only from FILE_BASIC_INFO, which is why that
    // second query is needed.
    unixTime(basic.ChangeTime.QuadPart, stamp.changedSeconds, stamp.changedNanoseconds);
    return true;
}

}  // namespace platform
