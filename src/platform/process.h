// Child processes, started directly with an argument vector (never through a shell).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The full path of `name` found through PATH (or `name` itself when it holds a
// separator and names an executable file); nothing when it cannot be found. As Go's
// exec.LookPath, an empty PATH entry means "." and a match relative to the current
// folder is refused (it could be a planted program).
std::optional<std::string> lookPath(const std::string& name);

enum class Stream {
    Inherit,  // the program's own stream
    Capture,  // collected into the result
    Null,     // /dev/null (standard input not connected)
};

struct ProcessSpec {
    std::string program;              // looked up through PATH unless it holds a "/"
    std::vector<std::string> args;    // arguments after the program name
    std::string workDir;              // empty: the current folder
    // "NAME=value" appended to the environment; later entries win and the child sees
    // each name once. With a workDir, PWD names that folder unless extraEnv sets it.
    std::vector<std::string> extraEnv;
    std::string input;                // standard input text when stdinMode is Capture
    Stream stdinMode = Stream::Inherit;
    Stream stdoutMode = Stream::Inherit;
    Stream stderrMode = Stream::Inherit;
    bool mergeStderr = false;  // standard error goes where standard output goes
};

struct ProcessResult {
    int exitStatus = 0;  // exit code; 128+N when ended by signal N
    int signal = 0;      // N when ended by signal N, else 0
    bool coreDumped = false;
    std::string out;     // captured standard output (and error, when merged)
    std::string err;     // captured standard error
};

// Starts the process and waits for it. Throws support::Error when it cannot be
// started, in Go's wording (exec: "go": executable file not found in $PATH,
// fork/exec /p/x: permission denied, chdir /nope: no such file or directory).
ProcessResult runProcess(const ProcessSpec& spec);

// How the process ended, in Go's words: "exit status 3", "signal: killed".
std::string describeExit(const ProcessResult& result);

// As runProcess, but a non-zero exit throws support::Error("exit status N"), and an
// end by a signal Error("signal: interrupt") (Go's names, " (core dumped)" appended
// when the system wrote one).
ProcessResult runChecked(const ProcessSpec& spec);

// Room for command lines. The system limits the bytes that the arguments and the
// environment of a new program take together, each string counted with its final NUL
// and the pointer to it.

// What one argument takes of that room.
constexpr std::size_t argumentCost(std::string_view argument) noexcept {
    return argument.size() + 1 + sizeof(char*);
}

// The room left for more arguments of a child started as `spec` says: the system's
// limit less the child's environment, its program and `spec.args`, and a margin.
// Zero when they alone fill it.
std::size_t argumentRoom(const ProcessSpec& spec);

// `args` cut, in order, into runs of consecutive arguments that each take at most
// `roomBytes` (counted by argumentCost) and hold at most `maxCount` (at least 1)
// arguments. An argument too large for any run gets a run of its own.
std::vector<std::span<const std::string>> argumentBatches(std::span<const std::string> args, std::size_t roomBytes,
                                                          std::size_t maxCount);

}  // namespace platform
