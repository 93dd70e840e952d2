// Child processes on Windows: CreateProcessW of the program file found as Go finds it
// (never a shell), one command line quoted by the C runtime's rules, a UTF-16
// environment block, standard streams inherited, connected to NUL or to pipes that
// threads feed and drain (so neither side can block the other), and only the child's
// three handles inherited. Start errors in Go's words.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <thread>
#include <utility>
#include <vector>

#include "platform/host.h"
#include "platform/interrupt.h"
#include "platform/path_extensions.h"
#include "platform/process.h"
#include "platform/win32/environment_block.h"
#include "platform/win32/look_path.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide.h"
#include "platform/windows_command_line.h"
#include "support/error.h"

namespace platform {
namespace {

// An owned kernel handle.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    Handle& operator=(Handle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, nullptr);
        }
        return *this;
    }
    ~Handle() { reset(); }
    HANDLE get() const noexcept { return handle_; }
    bool open() const noexcept { return handle_ != nullptr; }
    void reset() noexcept {
        if (handle_ != nullptr) ::CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

[[noreturn]] void throwSystemError(std::string_view what, DWORD code) {
    throw support::Error(std::string(what) + ": " + windowsErrorText(code));
}

// Both ends private to this process; the child's end is made inheritable on its own.
std::pair<Handle, Handle> makePipe() {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, nullptr, 0)) throwSystemError("pipe", ::GetLastError());
    return {Handle(readEnd), Handle(writeEnd)};
}

void makeInheritable(const Handle& handle) {
    if (!::SetHandleInformation(handle.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
        throwSystemError("SetHandleInformation", ::GetLastError());
    }
}

Handle openNul(DWORD access) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle nul(::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!nul.open()) throwWindowsPathError("open", "NUL", ::GetLastError());
    return nul;
}

// An inheritable copy of one of this program's standard handles; none when it has none.
Handle inheritedStandard(DWORD which) {
    const HANDLE own = ::GetStdHandle(which);
    if (own == nullptr || own == INVALID_HANDLE_VALUE) return {};
    HANDLE copy = nullptr;
    const HANDLE self = ::GetCurrentProcess();
    if (!::DuplicateHandle(self, own, self, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS)) {
        throwSystemError("DuplicateHandle", ::GetLastError());
    }
    return Handle(copy);
}

// The child's end of one standard stream as `mode` asks: a new pipe, whose other end
// goes to `parentEnd` (`childReads` gives the direction), the NUL device, or a copy of
// this program's own handle `standard`.
Handle childStream(Stream mode, DWORD standard, bool childReads, Handle& parentEnd) {
    if (mode == Stream::Capture) {
        auto [readEnd, writeEnd] = makePipe();
        Handle child = childReads ? std::move(readEnd) : std::move(writeEnd);
        parentEnd = childReads ? std::move(writeEnd) : std::move(readEnd);
        makeInheritable(child);
        return child;
    }
    if (mode == Stream::Null) return openNul(childReads ? GENERIC_READ : GENERIC_WRITE);
    return inheritedStandard(standard);
}

// The full name of the file to start, so that the child runs exactly the file found.
std::wstring applicationName(const std::string& path) {
    const std::wstring wide = widen(path);
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) throwWindowsPathError("fork/exec", path, ::GetLastError());
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) throwWindowsPathError("fork/exec", path, ::GetLastError());
    full.resize(length);
    return full;
}

// The handle list that limits what the child inherits to its standard handles.
class InheritList {
public:
    explicit InheritList(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        if (!::InitializeProcThreadAttributeList(list_, 1, 0, &size)) {
            list_ = nullptr;
            throwSystemError("InitializeProcThreadAttributeList", ::GetLastError());
        }
        if (!handles_.empty() &&
            !::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                         handles_.size() * sizeof(HANDLE), nullptr, nullptr)) {
            const DWORD code = ::GetLastError();
            ::DeleteProcThreadAttributeList(list_);
            list_ = nullptr;
            throwSystemError("UpdateProcThreadAttribute", code);
        }
    }
    ~InheritList() {
        if (list_ != nullptr) ::DeleteProcThreadAttributeList(list_);
    }
    InheritList(const InheritList&) = delete;
    InheritList& operator=(const InheritList&) = delete;

    LPPROC_THREAD_ATTRIBUTE_LIST list() const noexcept { return list_; }
    bool any() const noexcept { return !handles_.empty(); }

private:
    std::vector<HANDLE> handles_;
    std::vector<unsigned char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// Waits for the child on every way out; one still running when an error unwinds is
// ended first, so that it does not outlive us unnoticed.
class ChildGuard {
public:
    ChildGuard(HANDLE process, DWORD id) : process_(process) { setWaitedChild(static_cast<int>(id)); }
    ~ChildGuard() {
        if (process_.open()) {
            ::TerminateProcess(process_.get(), 1);
            ::WaitForSingleObject(process_.get(), INFINITE);
            setWaitedChild(0);
        }
    }
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;
    DWORD wait() {
        ::WaitForSingleObject(process_.get(), INFINITE);
        DWORD code = 0;
        if (!::GetExitCodeProcess(process_.get(), &code)) code = 1;
        setWaitedChild(0);
        process_.reset();
        return code;
    }

private:
    Handle process_;
};

// The threads that move the captured streams; joined on every way out. Declared before
// the ChildGuard, so that an unwinding error ends the child (closing its pipe ends)
// before the joins.
class Workers {
public:
    Workers() = default;
    ~Workers() { join(); }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;
    template <typename Work>
    void start(Work work) {
        threads_.emplace_back(std::move(work));
    }
    void join() {
        for (std::thread& thread : threads_) {
            if (thread.joinable()) thread.join();
        }
    }

private:
    std::vector<std::thread> threads_;
};

// Reads `pipe` to its end into `sink`; the code of a failed read, else 0.
DWORD drain(HANDLE pipe, std::string& sink) {
    char buffer[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr)) {
            const DWORD code = ::GetLastError();
            return code == ERROR_BROKEN_PIPE ? 0 : code;  // the writer closed its end
        }
        sink.append(buffer, got);
    }
}

// Writes `input` to `pipe`, then closes it; the code of a failed write, else 0. A child
// that stops reading is no error: the rest of the input is not wanted.
DWORD feed(Handle& pipe, std::string_view input) {
    while (!input.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(input.size(), 65536));
        DWORD put = 0;
        if (!::WriteFile(pipe.get(), input.data(), chunk, &put, nullptr)) {
            const DWORD code = ::GetLastError();
            pipe.reset();
            return code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE ? 0 : code;
        }
        input.remove_prefix(put);
    }
    pipe.reset();
    return 0;
}

}  // namespace

ProcessResult runProcess(const ProcessSpec& spec) {
    const std::string path = resolveProgram(spec.program, spec.workDir);
    if (isBatchFile(path)) {
        throw support::Error("fork/exec " + path +
                             ": arquivos .bat e .cmd não são executados (o cmd.exe reinterpretaria os argumentos)");
    }
    if (!spec.workDir.empty()) {
        WIN32_FILE_ATTRIBUTE_DATA info{};
        if (!::GetFileAttributesExW(widen(spec.workDir).c_str(), GetFileExInfoStandard, &info)) {
            throwWindowsPathError("chdir", spec.workDir, ::GetLastError());
        }
    }
    const std::wstring application = applicationName(path);
    std::vector<std::string> words;
    words.reserve(spec.args.size() + 1);
    words.push_back(spec.program);
    words.insert(words.end(), spec.args.begin(), spec.args.end());
    std::wstring commandLine = widen(windowsCommandLine(words));
    std::wstring environment = environmentBlock(spec.extraEnv);
    const std::wstring workDir = widen(spec.workDir);

    // Parent ends (kept) and child ends (closed once the child has them).
    Handle inWrite, outRead, errRead;
    Handle inChild = childStream(spec.stdinMode, STD_INPUT_HANDLE, /*childReads=*/true, inWrite);
    Handle outChild = childStream(spec.stdoutMode, STD_OUTPUT_HANDLE, /*childReads=*/false, outRead);
    Handle errChild;
    if (!spec.mergeStderr) errChild = childStream(spec.stderrMode, STD_ERROR_HANDLE, /*childReads=*/false, errRead);
    const HANDLE childErr = spec.mergeStderr ? outChild.get() : errChild.get();

    std::vector<HANDLE> inherited;
    for (const HANDLE handle : {inChild.get(), outChild.get(), childErr}) {
        // A null handle in the list would make the system ignore the whole list.
        if (handle != nullptr && std::find(inherited.begin(), inherited.end(), handle) == inherited.end()) {
            inherited.push_back(handle);
        }
    }
    const InheritList inheritList(inherited);

    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = inChild.get();
    startup.StartupInfo.hStdOutput = outChild.get();
    startup.StartupInfo.hStdError = childErr;
    startup.lpAttributeList = inheritList.list();

    throwIfInterrupted();
    // What this program printed so far must come before what the child prints.
    std::fflush(nullptr);
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, inheritList.any() ? TRUE : FALSE,
                          CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT, environment.data(),
                          workDir.empty() ? nullptr : workDir.c_str(), &startup.StartupInfo, &started)) {
        throwWindowsPathError("fork/exec", path, ::GetLastError());
    }
    ::CloseHandle(started.hThread);
    Workers workers;
    ChildGuard child(started.hProcess, started.dwProcessId);
    inChild.reset();
    outChild.reset();
    errChild.reset();

    ProcessResult result;
    DWORD inError = 0;
    DWORD errError = 0;
    if (inWrite.open()) {
        if (spec.input.empty()) {
            inWrite.reset();  // nothing to feed: the child reads end of file at once
        } else {
            workers.start([&] { inError = feed(inWrite, spec.input); });
        }
    }
    if (errRead.open()) {
        if (outRead.open()) {
            workers.start([&] { errError = drain(errRead.get(), result.err); });
        } else {
            errError = drain(errRead.get(), result.err);
        }
    }
    const DWORD outError = outRead.open() ? drain(outRead.get(), result.out) : 0;
    workers.join();
    if (outError != 0 || errError != 0) throwSystemError("read", outError != 0 ? outError : errError);
    if (inError != 0) throwSystemError("write", inError);

    const DWORD code = child.wait();
    // An interrupt that arrived while the child ran ends this program too, even when
    // the child finished its work regardless.
    throwIfInterrupted();
    result.exitStatus = static_cast<int>(code);
    return result;
}

std::size_t argumentRoom(const ProcessSpec& spec) {
    // The command line, its final NUL included, holds at most 32767 UTF-16 units; the
    // environment has a limit of its own.
    constexpr std::size_t kLimit = 32767;
    std::size_t used = 1 + utf16Length(quoteWindowsArgument(spec.program));
    for (const std::string& arg : spec.args) used += argumentCost(arg);
    return kLimit > used ? kLimit - used : 0;
}

std::string describeExit(const ProcessResult& result) {
    // Windows codes are 32-bit; large ones (NTSTATUS values such as 0xc000013a, the
    // end by Ctrl+C) read best in hexadecimal, as Go prints them.
    const auto code = static_cast<std::uint32_t>(result.exitStatus);
    if (code < (1u << 16)) return "exit status " + std::to_string(code);
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(code));
    return "exit status 0x" + std::string(text);
}

ProcessResult runChecked(const ProcessSpec& spec) {
    ProcessResult result = runProcess(spec);
    if (result.exitStatus != 0) throw support::Error(describeExit(result));
    return result;
}

}  // namespace platform
