/*
 * Starts programs with no console window through one helper that builds the command line, the
 * environment block with the extra entries and the hidden start-up settings. runHidden gives the
 * child the write end of an anonymous pipe as both standard output and error and the NUL device as
 * input, reads the pipe until no write end is left, then waits and collects the exit code.
 * startHidden passes no handles, closes its own process and thread handles at once and returns
 * while the child runs.
 */
#include "setup/win32/hidden_process.h"

#include <windows.h>

#include "platform/win32/environment_block.h"
#include "platform/win32/file_info.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide.h"
#include "platform/windows_command_line.h"
#include "support/error.h"

namespace setup::win32 {
namespace {

using platform::Handle;

// Starts the process; `output` (may be null) becomes its standard output and error.
PROCESS_INFORMATION start(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& extraEnv, const std::string& workDir, HANDLE output,
                          HANDLE input) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    // CreateProcessW may write into the command-line buffer, so it is a mutable wstring passed by
    // data(); with no application name given, the program is the first word of this line.
    std::wstring commandLine = platform::widen(platform::windowsCommandLine(words));
    std::wstring environment = platform::environmentBlock(extraEnv);
    const std::wstring folder = platform::widen(workDir);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    if (output != nullptr) {
        startup.dwFlags |= STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    PROCESS_INFORMATION info{};
    // Handles are inherited only when standard handles are passed, so a child from startHidden
    // inherits none; an empty workDir gives a null folder, which means the current folder of this
    // process.
    const BOOL started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, output != nullptr ? TRUE : FALSE,
                                          CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT, environment.data(),
                                          workDir.empty() ? nullptr : folder.c_str(), &startup, &info);
    if (!started) throw support::Error("exec: " + program + ": " + platform::windowsErrorText(::GetLastError()));
    return info;
}

}  // namespace

HiddenRun runHidden(const std::string& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& extraEnv, const std::string& workDir) {
    // bInheritHandle TRUE makes both pipe ends and the NUL handle inheritable; the read end then
    // loses the flag, so only this process holds it.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readHandle = nullptr;
    HANDLE writeHandle = nullptr;
    if (!::CreatePipe(&readHandle, &writeHandle, &inheritable, 0)) {
        throw support::Error("pipe: " + platform::windowsErrorText(::GetLastError()));
    }
    Handle readEnd(readHandle);
    Handle writeEnd(writeHandle);
    ::SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);
    // Nothing to read: the child sees the empty NUL device, never a console to wait on.
    Handle nothing(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    const PROCESS_INFORMATION info = start(program, args, extraEnv, workDir, writeEnd.get(), nothing.get());
    Handle process(info.hProcess);
    Handle thread(info.hThread);
    writeEnd.close();  // the child holds the only write end now: reading ends with it

    // The pipe is drained before the wait: a child that fills the pipe's buffer would otherwise
    // block on its write while this process blocks on the wait.
    HiddenRun run;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(readEnd.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) run.output.append(buffer, got);
    ::WaitForSingleObject(process.get(), INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.get(), &code);
    run.exitCode = code;
    return run;
}

void startHidden(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& extraEnv, const std::string& workDir) {
    const PROCESS_INFORMATION info = start(program, args, extraEnv, workDir, nullptr, nullptr);
    ::CloseHandle(info.hThread);
    ::CloseHandle(info.hProcess);
}

}  // namespace setup::win32
