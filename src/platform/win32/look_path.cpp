// Finding programs through PATH and PATHEXT, as Go's exec.LookPath on Windows.
#include "platform/win32/look_path.h"

#include <windows.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/path_extensions.h"
#include "platform/path_list.h"
#include "platform/process.h"
#include "platform/win32/wide.h"
#include "support/error.h"
#include "support/path_rules.h"
#include "support/quote.h"

namespace platform {
namespace {

// Which file a path leads to (links followed), as Go's os.SameFile compares them.
struct FileIdentity {
    DWORD volume = 0;
    DWORD indexHigh = 0;
    DWORD indexLow = 0;
    bool directory = false;
};

std::optional<FileIdentity> identify(const std::string& path) {
    HANDLE file = ::CreateFileW(widen(path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL known = ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    if (!known) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow,
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
}

bool sameFile(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> first = identify(a);
    const std::optional<FileIdentity> second = identify(b);
    return first && second && first->volume == second->volume && first->indexHigh == second->indexHigh &&
           first->indexLow == second->indexLow;
}

// The first candidate name of `file` that is a file and not a folder.
std::optional<std::string> findExecutable(const std::string& file, const std::vector<std::string>& extensions) {
    for (std::string& candidate : executableCandidates(file, extensions)) {
        const std::optional<FileIdentity> found = identify(candidate);
        if (found && !found->directory) return std::move(candidate);
    }
    return std::nullopt;
}

bool hasSeparator(std::string_view name) { return name.find_first_of(":\\/") != std::string_view::npos; }

bool environmentHas(const wchar_t* name) {
    ::SetLastError(ERROR_SUCCESS);
    return ::GetEnvironmentVariableW(name, nullptr, 0) != 0 || ::GetLastError() != ERROR_ENVVAR_NOT_FOUND;
}

std::string cleanJoin(std::string_view dir, std::string_view name) {
    return support::windowsCleanPath(support::windowsJoinPath(dir, name));
}

[[noreturn]] void throwExecError(const std::string& name, std::string_view reason) {
    throw support::Error("exec: " + support::quote(name) + ": " + std::string(reason));
}

constexpr std::string_view kNotFound = "executable file not found in %PATH%";
constexpr std::string_view kFoundInDot = "cannot run executable found relative to current directory";

// The search for a name without separator. The error, if any, is Go's reason text.
struct Search {
    std::string path;
    std::string_view error;
};

Search searchPath(const std::string& name, const std::vector<std::string>& extensions) {
    // The current folder comes first, unless this variable exists (with any value).
    std::optional<std::string> dotMatch;
    if (!environmentHas(L"NoDefaultCurrentDirectoryInExePath")) {
        dotMatch = findExecutable(cleanJoin(".", name), extensions);
    }
    for (const std::string& dir : splitWindowsPathList(getEnv("PATH"))) {
        if (dir.empty()) continue;  // as PowerShell does
        std::optional<std::string> found = findExecutable(cleanJoin(dir, name), extensions);
        if (!found) continue;
        if (dotMatch && !sameFile(*dotMatch, *found)) return {*dotMatch, kFoundInDot};
        if (!support::windowsIsAbsolute(*found)) {
            if (!dotMatch) dotMatch = std::move(found);
            continue;
        }
        return {std::move(*found), {}};
    }
    if (dotMatch) return {std::move(*dotMatch), kFoundInDot};
    return {std::string(), kNotFound};
}

}  // namespace

std::string resolveProgram(const std::string& program, const std::string& workDir) {
    const std::vector<std::string> extensions = executableExtensions(getEnv("PATHEXT"));
    if (!hasSeparator(program)) {
        Search search = searchPath(program, extensions);
        if (!search.error.empty()) throwExecError(program, search.error);
        return std::move(search.path);
    }
    // Neither on a volume nor rooted: the child would find it from its own folder.
    const bool fromWorkDir = !workDir.empty() && support::windowsVolumeName(program).empty() && program[0] != '\\' &&
                             program[0] != '/';
    const std::string file = fromWorkDir ? cleanJoin(workDir, program) : program;
    // A path with a listed extension is taken as already resolved; starting it reports
    // a missing file.
    if (hasListedExtension(file, extensions)) return file;
    std::optional<std::string> found = findExecutable(file, extensions);
    if (!found) {
        const std::string_view base = std::string_view(file).substr(file.find_last_of(":\\/") + 1);
        throwExecError(file, base.find('.') != std::string_view::npos ? "file does not exist" : kNotFound);
    }
    return std::move(*found);
}

std::optional<std::string> lookPath(const std::string& name) {
    const std::vector<std::string> extensions = executableExtensions(getEnv("PATHEXT"));
    if (hasSeparator(name)) return findExecutable(name, extensions);
    Search search = searchPath(name, extensions);
    if (!search.error.empty()) return std::nullopt;
    return std::move(search.path);
}

}  // namespace platform
