// Windows error codes in Go's words: Go asks FormatMessage for the English text. The
// codes that file operations meet every day come from a fixed table, so messages read
// the same on a system in any language (and under any Windows-compatible layer).
#include "platform/win32/system_error.h"

#include <windows.h>

#include <array>
#include <utility>

#include "platform/win32/wide.h"
#include "support/error.h"
#include "support/files.h"

namespace platform {
namespace {

// Codes in this table are answered before the system is asked, so their text is the same in any
// system language. The search runs in order, so a code listed twice would always get its first
// text. The texts come back as written, including any %1 placeholder.
constexpr std::array<std::pair<unsigned long, std::string_view>, 33> kCommonTexts = {{
    {ERROR_INVALID_FUNCTION, "Incorrect function."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory resources are available to process this command."},
    {ERROR_INVALID_DRIVE, "The system cannot find the drive specified."},
    {ERROR_NOT_SAME_DEVICE, "The system cannot move the file to a different disk drive."},
    {ERROR_WRITE_PROTECT, "The media is write protected."},
    {ERROR_NOT_READY, "The device is not ready."},
    {ERROR_SHARING_VIOLATION, "The process cannot access the file because it is being used by another process."},
    {ERROR_LOCK_VIOLATION,
     "The process cannot access the file because another process has locked a portion of the file."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_BAD_NETPATH, "The network path was not found."},
    {ERROR_FILE_EXISTS, "The file exists."},
    {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
    {ERROR_BROKEN_PIPE, "The pipe has been ended."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_INVALID_NAME, "The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_DIR_NOT_EMPTY, "The directory is not empty."},
    {ERROR_BAD_PATHNAME, "The specified path is invalid."},
    {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    {ERROR_BAD_EXE_FORMAT, "%1 is not a valid Win32 application."},
    {ERROR_FILENAME_EXCED_RANGE, "The filename or extension is too long."},
    {ERROR_DIRECTORY, "The directory name is invalid."},
    {ERROR_PRIVILEGE_NOT_HELD, "A required privilege is not held by the client."},
    {ERROR_CANT_ACCESS_FILE, "The file cannot be accessed by the system."},
    {ERROR_NOT_A_REPARSE_POINT, "The file or directory is not a reparse point."},
    {WSAEACCES, "An attempt was made to access a socket in a way forbidden by its access permissions."},
    {WSAEADDRINUSE, "Only one usage of each socket address (protocol/network address/port) is normally permitted."},
    {WSAEADDRNOTAVAIL, "The requested address is not valid in its context."},
}};

// The system's message in `language` (0: any), without its line end; empty when there is none.
std::string systemText(unsigned long code, DWORD language) {
    // FormatMessageW is told the buffer holds 300 characters. A message that does not fit makes it
    // return 0, which the caller treats as no text and so moves on to its next fallback.
    wchar_t buffer[300];
    // IGNORE_INSERTS keeps placeholders such as %1 in the text, because no arguments are passed.
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ARGUMENT_ARRAY | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length = ::FormatMessageW(flags, nullptr, code, language, buffer, 300, nullptr);
    while (length > 0 && (buffer[length - 1] == L'\n' || buffer[length - 1] == L'\r')) --length;
    return narrow(std::wstring_view(buffer, length));
}

}  // namespace

// ERROR_ACCESS_DENIED, for example, is answered from the table and FormatMessage is never called.
// Other codes try US English first, then any language (0), and finally "winapi error #" followed
// by the decimal code.
std::string windowsErrorText(unsigned long code) {
    for (const auto& [known, text] : kCommonTexts) {
        if (known == code) return std::string(text);
    }
    std::string text = systemText(code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    if (text.empty()) text = systemText(code, 0);
    if (text.empty()) text = "winapi error #" + std::to_string(code);
    return text;
}

// For op "unlinkat", path C:\tmp\x and ERROR_ACCESS_DENIED, this throws "unlinkat C:\tmp\x: Access
// is denied.".
void throwWindowsPathError(std::string_view op, std::string_view path, unsigned long code) {
    std::string text(op);
    text += ' ';
    text += path;
    text += ": ";
    text += windowsErrorText(code);
    throw support::Error(text);
}

}  // namespace platform

namespace support {

// The portable support interface sees GetLastError's value as an int code. errnoText and
// throwPathError cast it back to unsigned long before looking up the Windows text.
int lastErrorCode() noexcept { return static_cast<int>(::GetLastError()); }

std::string errnoText(int code) { return platform::windowsErrorText(static_cast<unsigned long>(code)); }

void throwPathError(std::string_view op, std::string_view path, int code) {
    platform::throwWindowsPathError(op, path, static_cast<unsigned long>(code));
}

}  // namespace support
