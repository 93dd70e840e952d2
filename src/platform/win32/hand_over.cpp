/*
 * Writes a program's bytes into a new file in the system temporary folder and starts a program as
 * a detached process. writeTemporaryProgram picks an unused random name, writes all the bytes and
 * returns the path, deleting the file when writing or closing fails. handOver builds the command
 * line from the program and its arguments, starts the process without waiting, and closes both
 * handles it gets back, so the child runs on by itself.
 */
#include "platform/hand_over.h"

#include <windows.h>

#include "platform/random_name.h"
#include "platform/win32/file_info.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide.h"
#include "platform/windows_command_line.h"
#include "support/error.h"
#include "support/files.h"

namespace platform {
namespace {

std::string systemTempDir() {
    wchar_t buffer[MAX_PATH + 1];
    // GetTempPathW returns the length without the NUL, or the room needed when the buffer is too
    // small, so a result over MAX_PATH is treated as a failure.
    DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    if (length == 0 || length > MAX_PATH) throw support::Error("open: " + windowsErrorText(::GetLastError()));
    // The trailing backslash is dropped, except on a root such as C:\, whose three characters keep
    // it.
    if (length > 3 && buffer[length - 1] == L'\\') --length;
    return narrow(std::wstring_view(buffer, length));
}

// Creates `path` as a new file, or nothing when the name is taken.
HANDLE createNew(const std::string& path) {
    return ::CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

long long currentProcessId() { return static_cast<long long>(::GetCurrentProcessId()); }

std::string writeTemporaryProgram(std::string_view prefix, std::string_view suffix, std::string_view bytes) {
    const std::string pattern = support::joinPath(systemTempDir(), prefix);
    std::string path;
    HANDLE file = INVALID_HANDLE_VALUE;
    // Up to 10001 names are tried, and only a taken name leads to another try.
    for (int attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
        path = pattern + randomName() + std::string(suffix);
        file = createNew(path);
        const DWORD code = ::GetLastError();
        if (file == INVALID_HANDLE_VALUE && (code != ERROR_FILE_EXISTS || attempt == 10000)) {
            // The error names the pattern, with * in place of the random part.
            throwWindowsPathError("open", pattern + "*" + std::string(suffix), code);
        }
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        // Each write is capped at 1 GiB, since WriteFile takes a 32-bit count; a short write just
        // moves the offset on.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        DWORD done = 0;
        if (!::WriteFile(file, bytes.data() + written, chunk, &done, nullptr)) {
            const DWORD code = ::GetLastError();
            ::CloseHandle(file);
            ::DeleteFileW(widen(path).c_str());
            throwWindowsPathError("write", path, code);
        }
        written += done;
    }
    // Closing can report a late write error, so the partly written file is deleted in that case
    // too.
    if (!::CloseHandle(file)) {
        const DWORD code = ::GetLastError();
        ::DeleteFileW(widen(path).c_str());
        throwWindowsPathError("close", path, code);
    }
    return path;
}

void handOver(const std::string& program, const std::vector<std::string>& args) {
    // The program is also the first word of the command line, where the child finds its own name.
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::wstring commandLine = widen(windowsCommandLine(words));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Detached, with no handle of this console: the setup program is a window program
    // that outlives this one and waits for it to end.
    if (!::CreateProcessW(widen(program).c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | CREATE_UNICODE_ENVIRONMENT, nullptr, nullptr,
                          &startup, &process)) {
        // The error text takes Go's "fork/exec program: text" form.
        throw support::Error("fork/exec " + program + ": " + windowsErrorText(::GetLastError()));
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
}

}  // namespace platform
