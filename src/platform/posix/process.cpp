// Child processes on POSIX hosts: posix_spawn of an argument vector, standard
// streams inherited, connected to /dev/null or to pipes that one poll() loop feeds and
// drains (so neither side can block the other), and start errors in Go's wording.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "platform/posix/look_path.h"
#include "platform/posix/system_names.h"
#include "platform/interrupt.h"
#include "platform/process.h"
#include "support/error.h"
#include "support/files.h"
#include "support/quote.h"

extern char** environ;

namespace platform {
namespace {

// An owned file descriptor.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~Fd() { reset(); }
    int get() const noexcept { return fd_; }
    bool open() const noexcept { return fd_ >= 0; }
    void reset() noexcept {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

[[noreturn]] void throwSystemError(std::string_view what, int code) {
    throw support::Error(std::string(what) + ": " + support::errnoText(code));
}

std::pair<Fd, Fd> makePipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throwSystemError("pipe", errno);
    return {Fd(ends[0]), Fd(ends[1])};
}

Fd openDevNull(int flags) {
    int fd;
    do {
        fd = ::open("/dev/null", flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) support::throwPathError("open", "/dev/null", errno);
    return Fd(fd);
}

// The file to execute: a name with "/" as given, any other name through PATH.
std::string resolveProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    std::optional<std::string> found = searchPath(program);
    if (!found) throw support::Error("exec: " + support::quote(program) + ": executable file not found in $PATH");
    if ((*found)[0] != '/') {
        throw support::Error("exec: " + support::quote(program) +
                             ": cannot run executable found relative to current directory");
    }
    return *found;
}

std::string_view envName(const std::string& entry) {
    std::size_t equals = entry.find('=');
    if (equals == 0) equals = entry.find('=', 1);  // Windows keeps names such as "=C:"
    return std::string_view(entry).substr(0, equals);
}

// The child's environment: ours, PWD for a new working folder, then the extra
// entries, keeping only the last entry of each name (in the place of that last one).
std::vector<std::string> childEnvironment(const ProcessSpec& spec) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
    if (!spec.workDir.empty()) {
        const std::string absolute =
            spec.workDir[0] == '/' ? spec.workDir : support::joinPath(support::currentDir(), spec.workDir);
        entries.push_back("PWD=" + support::cleanPath(absolute));
    }
    entries.insert(entries.end(), spec.extraEnv.begin(), spec.extraEnv.end());

    std::vector<std::string> kept;
    std::unordered_set<std::string_view> seen;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->find('\0') != std::string::npos) throw support::Error("exec: environment variable contains NUL");
        if (it->find('=') == std::string::npos) {
            if (!it->empty()) kept.push_back(*it);
            continue;
        }
        if (seen.insert(envName(*it)).second) kept.push_back(*it);
    }
    return {kept.rbegin(), kept.rend()};
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> result;
    result.reserve(strings.size() + 1);
    for (std::string& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Blocks SIGPIPE on this thread while we write to a child that may have stopped
// reading, so the write fails with EPIPE instead of ending the program; a SIGPIPE
// raised meanwhile is consumed before the old mask comes back.
class SigpipeBlock {
public:
    explicit SigpipeBlock(const sigset_t& original) : original_(original) {
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        sigset_t pipeOnly;
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeOnly, nullptr);
    }
    ~SigpipeBlock() {
        if (!wasPending_ && sigismember(&original_, SIGPIPE) != 1) {
            sigset_t pending;
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                sigset_t pipeOnly;
                sigemptyset(&pipeOnly);
                sigaddset(&pipeOnly, SIGPIPE);
                const timespec zero{};
                while (sigtimedwait(&pipeOnly, nullptr, &zero) < 0 && errno == EINTR) {
                }
            }
        }
        pthread_sigmask(SIG_SETMASK, &original_, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

private:
    sigset_t original_;
    bool wasPending_ = false;
};

// Waits for the child on every way out; one still running when an error unwinds is
// killed first, so no zombie and no orphan stays behind.
class ChildGuard {
public:
    explicit ChildGuard(pid_t pid) : pid_(pid) { setWaitedChild(pid); }
    ~ChildGuard() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    ChildGuard(const ChildGuard&) = delete;
    ChildGuard& operator=(const ChildGuard&) = delete;
    int wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        setWaitedChild(0);
        pid_ = -1;
        return status;
    }

private:
    pid_t pid_;
};

// Where the child's standard streams come from: a descriptor of ours, or -1 to keep
// what it inherits; kFromStdout makes standard error a copy of standard output.
constexpr int kFromStdout = -2;

// The child's standard streams, as spawn actions in stream order. Sources at 0..2
// are first copied above 2 (close-on-exec), so installing one stream cannot overwrite
// the source of another.
class StreamActions {
public:
    explicit StreamActions(int sources[3], const char* workDir) {
        posix_spawn_file_actions_init(&actions_);
        for (int i = 0; i < 3; ++i) {
            if (sources[i] >= 0 && sources[i] <= 2) {
                const int moved = ::fcntl(sources[i], F_DUPFD_CLOEXEC, 3);
                if (moved < 0) throwSystemError("fcntl", errno);
                moved_.emplace_back(moved);
                sources[i] = moved;
            }
        }
        for (int i = 0; i < 3; ++i) {
            const int from = sources[i] == kFromStdout ? 1 : sources[i];
            if (from >= 0) posix_spawn_file_actions_adddup2(&actions_, from, i);
        }
        if (workDir != nullptr) posix_spawn_file_actions_addchdir_np(&actions_, workDir);
    }
    ~StreamActions() { posix_spawn_file_actions_destroy(&actions_); }
    StreamActions(const StreamActions&) = delete;
    StreamActions& operator=(const StreamActions&) = delete;
    const posix_spawn_file_actions_t* get() const noexcept { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
    std::vector<Fd> moved_;
};

// Feeds `input` to the child and collects its output until every pipe is closed.
void exchange(Fd& inWrite, std::string_view input, Fd& outRead, std::string* out, Fd& errRead, std::string* err) {
    if (input.empty()) inWrite.reset();  // nothing to feed: the child reads end of file at once
    if (inWrite.open()) {
        const int flags = ::fcntl(inWrite.get(), F_GETFL);
        ::fcntl(inWrite.get(), F_SETFL, flags | O_NONBLOCK);
    }
    char buffer[65536];
    while (inWrite.open() || outRead.open() || errRead.open()) {
        pollfd polls[3];
        nfds_t count = 0;
        if (inWrite.open()) polls[count++] = {inWrite.get(), POLLOUT, 0};
        if (outRead.open()) polls[count++] = {outRead.get(), POLLIN, 0};
        if (errRead.open()) polls[count++] = {errRead.get(), POLLIN, 0};
        if (::poll(polls, count, -1) < 0) {
            if (errno == EINTR) continue;
            throwSystemError("poll", errno);
        }
        for (nfds_t i = 0; i < count; ++i) {
            const pollfd& p = polls[i];
            if (p.revents == 0) continue;
            if (p.fd == inWrite.get()) {
                const std::size_t chunk = std::min<std::size_t>(input.size(), sizeof buffer);
                const ssize_t put = ::write(p.fd, input.data(), chunk);
                if (put < 0) {
                    if (errno == EINTR || errno == EAGAIN) continue;
                    if (errno != EPIPE) throwSystemError("write", errno);
                    inWrite.reset();  // the child stopped reading: the rest is not wanted
                    continue;
                }
                input.remove_prefix(static_cast<std::size_t>(put));
                if (input.empty()) inWrite.reset();
                continue;
            }
            Fd& source = p.fd == outRead.get() ? outRead : errRead;
            std::string* sink = p.fd == outRead.get() ? out : err;
            const ssize_t got = ::read(p.fd, buffer, sizeof buffer);
            if (got < 0) {
                if (errno == EINTR || errno == EAGAIN) continue;
                throwSystemError("read", errno);
            }
            if (got == 0) {
                source.reset();
            } else {
                sink->append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
}

}  // namespace

ProcessResult runProcess(const ProcessSpec& spec) {
    const std::string path = resolveProgram(spec.program);
    if (!spec.workDir.empty()) {
        struct stat info {};
        if (::stat(spec.workDir.c_str(), &info) != 0) support::throwPathError("chdir", spec.workDir, errno);
    }
    std::vector<std::string> argStrings;
    argStrings.reserve(spec.args.size() + 1);
    argStrings.push_back(spec.program);
    argStrings.insert(argStrings.end(), spec.args.begin(), spec.args.end());
    std::vector<std::string> envStrings = childEnvironment(spec);
    const std::vector<char*> argv = pointers(argStrings);
    const std::vector<char*> envp = pointers(envStrings);

    // Parent ends (kept) and child ends (closed once the child has them).
    Fd inWrite, outRead, errRead;
    Fd inChild, outChild, errChild;
    int sources[3] = {-1, -1, -1};
    if (spec.stdinMode == Stream::Capture) {
        std::tie(inChild, inWrite) = makePipe();
    } else if (spec.stdinMode == Stream::Null) {
        inChild = openDevNull(O_RDONLY);
    }
    sources[0] = inChild.get();
    if (spec.stdoutMode == Stream::Capture) {
        std::tie(outRead, outChild) = makePipe();
    } else if (spec.stdoutMode == Stream::Null) {
        outChild = openDevNull(O_WRONLY);
    }
    sources[1] = outChild.get();
    if (spec.mergeStderr) {
        sources[2] = outChild.open() ? outChild.get() : kFromStdout;
    } else {
        if (spec.stderrMode == Stream::Capture) {
            std::tie(errRead, errChild) = makePipe();
        } else if (spec.stderrMode == Stream::Null) {
            errChild = openDevNull(O_WRONLY);
        }
        sources[2] = errChild.get();
    }
    sigset_t originalMask;
    pthread_sigmask(SIG_SETMASK, nullptr, &originalMask);
    std::optional<SigpipeBlock> sigpipeBlock;
    if (inWrite.open()) sigpipeBlock.emplace(originalMask);

    throwIfInterrupted();
    // What this program printed so far must come before what the child prints.
    std::fflush(nullptr);
    // posix_spawn, not fork: copying the page tables of a large compiler process
    // costs more than the child's whole start. The child gets the mask this thread had
    // before SIGPIPE was blocked; a failed exec or chdir comes back as its error.
    const StreamActions actions(sources, spec.workDir.empty() ? nullptr : spec.workDir.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setsigmask(&attributes, &originalMask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int started = ::posix_spawn(&pid, path.c_str(), actions.get(), &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    if (started != 0) support::throwPathError("fork/exec", path, started);
    ChildGuard child(pid);
    inChild.reset();
    outChild.reset();
    errChild.reset();

    ProcessResult result;
    exchange(inWrite, spec.input, outRead, &result.out, errRead, &result.err);
    const int status = child.wait();
    // An interrupt that arrived while the child ran ends this program too, even when
    // the child finished its work regardless.
    throwIfInterrupted();
    if (WIFEXITED(status)) {
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
        result.exitStatus = 128 + result.signal;
        result.coreDumped = WCOREDUMP(status);
    }
    return result;
}

std::size_t argumentRoom(const ProcessSpec& spec) {
    // Linux allows a quarter of the stack limit, but never more than 6 MiB (three
    // quarters of its default 8 MiB stack), whatever the stack limit says.
    constexpr long kFloor = 128 * 1024;
    constexpr long kLinuxCeiling = 6 * 1024 * 1024;
    long limit = ::sysconf(_SC_ARG_MAX);
    if (limit <= 0) limit = kFloor;
#if defined(__linux__)
    limit = std::min(limit, kLinuxCeiling);
#endif
    std::size_t used = 4096;  // margin: what the system keeps beside the strings, rounding
    for (const std::string& entry : childEnvironment(spec)) used += argumentCost(entry);
    // The program path is copied once as the file to run and once as argument zero.
    used += 2 * argumentCost(spec.program);
    for (const std::string& arg : spec.args) used += argumentCost(arg);
    const auto room = static_cast<std::size_t>(limit);
    return room > used ? room - used : 0;
}

std::string describeExit(const ProcessResult& result) {
    if (result.signal == 0) return "exit status " + std::to_string(result.exitStatus);
    const std::string_view name = signalName(result.signal);
    std::string text = "signal: ";
    text += name.empty() ? "signal " + std::to_string(result.signal) : std::string(name);
    if (result.coreDumped) text += " (core dumped)";
    return text;
}

ProcessResult runChecked(const ProcessSpec& spec) {
    ProcessResult result = runProcess(spec);
    if (result.exitStatus != 0) throw support::Error(describeExit(result));
    return result;
}

}  // namespace platform
