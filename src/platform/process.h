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
// exec.LookPath, a match relative to the current folder is refused (it could be a
// planted program): on Unix an empty PATH entry means "."; on Windows the current
// folder is searched first and the extensions of PATHEXT are tried.
std::optional<std::string> lookPath(const std::string& name);

enum class Stream {
    Inherit,  // the program's own stream
    Capture,  // collected into the result
    Null,     // /dev/null, NUL on Windows (standard input not connected)
};

struct ProcessSpec {
    std::string program;              // looked up through PATH unless it holds a separator
    std::vector<std::string> args;    // arguments after the program name
    std::string workDir;              // empty: the current folder
    // "NAME=value" appended to the environment; later entries win and the child sees
    // each name once (names compared without regard to case on Windows). On Unix, with
    // a workDir, PWD names that folder unless extraEnv sets it.
    std::vector<std::string> extraEnv;
    std::string input;                // standard input text when stdinMode is Capture
    Stream stdinMode = Stream::Inherit;
    Stream stdoutMode = Stream::Inherit;
    Stream stderrMode = Stream::Inherit;
    bool mergeStderr = false;  // standard error goes where standard output goes
};

struct ProcessResult {
    int exitStatus = 0;  // exit code (Windows: the 32-bit code); 128+N when ended by signal N
    int signal = 0;      // N when ended by signal N, else 0
    bool coreDumped = false;
    std::string out;     // captured standard output (and error, when merged)
    std::string err;     // captured standard error
};

// Starts the process and waits for it. Throws support::Error when it cannot be
// started, in Go's wording (exec: "go": executable file not found in $PATH,
// fork/exec /p/x: permission denied, chdir /nope: no such file or directory; on
// Windows %PATH% and the system's texts: chdir C:\nope: The system cannot find the
// file specified.).
// Windows batch files (.bat, .cmd) are refused: the system would run them through
// cmd.exe, which reads the arguments by rules of its own.
ProcessResult runProcess(const ProcessSpec& spec);

// How the process ended, in Go's words: "exit status 3", "signal: killed"; a Windows
// code of 65536 or more in hexadecimal ("exit status 0xc000013a").
std::string describeExit(const ProcessResult& result);

// As runProcess, but a non-zero exit throws support::Error("exit status N"), and an
// end by a signal Error("signal: interrupt") (Go's names, " (core dumped)" appended
// when the system wrote one).
ProcessResult runChecked(const ProcessSpec& spec);

// Room for command lines. Unix limits the bytes that the arguments and the
// environment of a new program take together, each string counted with its final NUL
// and the pointer to it. Windows limits the one command line to 32767 UTF-16 units
// with its final NUL, the environment apart.

// What one argument takes of that room: its bytes, NUL and pointer; on Windows the
// UTF-16 units of the argument as quoted in the command line and the space before it.
std::size_t argumentCost(std::string_view argument);

// The room left for more arguments of a child started as `spec` says: the system's
// limit less what the child's program and `spec.args` take; on Unix also less its
// environment and a margin. Zero when they alone fill it.
std::size_t argumentRoom(const ProcessSpec& spec);

// `args` cut, in order, into runs of consecutive arguments that each take at most
// `roomBytes` (counted by argumentCost) and hold at most `maxCount` (at least 1)
// arguments. An argument too large for any run gets a run of its own.
std::vector<std::span<const std::string>> argumentBatches(std::span<const std::string> args, std::size_t roomBytes,
                                                          std::size_t maxCount);

}  // namespace platform
