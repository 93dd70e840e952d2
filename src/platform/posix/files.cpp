// File access on POSIX hosts, with Go's os package error texts ("op path: reason").
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/posix/system_names.h"
#include "support/error.h"
#include "support/files.h"

namespace support {

std::string errnoText(int code) {
#if defined(__linux__)
    if (std::string_view name = platform::errnoName(code); !name.empty()) return std::string(name);
    return "errno " + std::to_string(code);
#else
    std::string text = std::strerror(code);
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
#endif
}

void throwPathError(std::string_view op, std::string_view path, int code) {
    std::string text(op);
    text += ' ';
    text += path;
    text += ": ";
    text += errnoText(code);
    throw Error(text);
}

namespace {

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Closes the descriptor on every way out of a reading or writing function.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const noexcept { return fd_; }
    // Closes now and returns close's result, so that a late write error is seen.
    int close() noexcept {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// Reads from the current offset to the end of the file.
std::string readAll(int fd, const std::string& path, const struct stat* info) {
    std::string data;
    if (info != nullptr && S_ISREG(info->st_mode) && info->st_size > 0) {
        data.reserve(static_cast<std::size_t>(info->st_size));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throwPathError("read", path, errno);
        }
        if (got == 0) break;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    return data;
}

FileStamp stampOf(const struct stat& info) {
    FileStamp stamp;
    stamp.device = static_cast<unsigned long long>(info.st_dev);
    stamp.inode = static_cast<unsigned long long>(info.st_ino);
    stamp.size = static_cast<long long>(info.st_size);
    stamp.mode = static_cast<unsigned>(info.st_mode);
    stamp.modifiedSeconds = static_cast<long long>(info.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<long long>(info.st_mtim.tv_nsec);
    stamp.changedSeconds = static_cast<long long>(info.st_ctim.tv_sec);
    stamp.changedNanoseconds = static_cast<long long>(info.st_ctim.tv_nsec);
    return stamp;
}

// FIFOs, devices and sockets; a folder is left to the read, which names the problem.
bool isSpecialFile(mode_t mode) { return !S_ISREG(mode) && !S_ISDIR(mode); }

[[noreturn]] void throwNotRegular(const std::string& path) { throw Error("arquivo não regular: " + path); }

}  // namespace

std::string readFile(const std::string& path) {
    FileHandle file(openRetrying(path.c_str(), O_RDONLY));
    if (file.get() < 0) throwPathError("open", path, errno);
    struct stat info {};
    const bool known = ::fstat(file.get(), &info) == 0;
    return readAll(file.get(), path, known ? &info : nullptr);
}

std::string readRegularFile(const std::string& path, FileStamp* stamp) {
    // A special file is turned away before it is opened, since opening a device can
    // already do something; the check of the open file below covers a file that was
    // swapped in between.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && isSpecialFile(info.st_mode)) throwNotRegular(path);
    // Without O_NONBLOCK, opening a FIFO waits for a writer; O_NOCTTY keeps a terminal
    // from becoming this process's controlling one.
    FileHandle file(openRetrying(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) {
        const int code = errno;
        // A socket cannot be opened at all (ENXIO): say what it is instead.
        if (::stat(path.c_str(), &info) == 0 && isSpecialFile(info.st_mode)) throwNotRegular(path);
        throwPathError("open", path, code);
    }
    if (::fstat(file.get(), &info) != 0) throwPathError("stat", path, errno);
    if (isSpecialFile(info.st_mode)) throwNotRegular(path);
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) throwPathError("fcntl", path, errno);
    if (stamp != nullptr) *stamp = stampOf(info);
    return readAll(file.get(), path, &info);
}

std::optional<FileStamp> fileStamp(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return std::nullopt;
    return stampOf(info);
}

void writeFile(const std::string& path, std::string_view data, unsigned mode) {
    FileHandle file(openRetrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, static_cast<mode_t>(mode & 07777)));
    if (file.get() < 0) throwPathError("open", path, errno);
    while (!data.empty()) {
        const ssize_t put = ::write(file.get(), data.data(), data.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            throwPathError("write", path, errno);
        }
        data.remove_prefix(static_cast<std::size_t>(put));
    }
    if (file.close() != 0) throwPathError("close", path, errno);
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Go's MkdirAll: an existing non-folder is ENOTDIR, parents are made first, and a
// failed mkdir of something that is a folder by then (a race, or "x/.") is no error.
void makeDirs(const std::string& path, unsigned mode) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return;
        throwPathError("mkdir", path, ENOTDIR);
    }
    std::size_t i = path.size();
    while (i > 0 && path[i - 1] == '/') --i;
    while (i > 0 && path[i - 1] != '/') --i;
    if (i > 0) {
        // path[0, i-1) is the parent without its final separator.
        const std::string parent = path.substr(0, i - 1);
        if (!parent.empty()) makeDirs(parent, mode);
    }
    int result;
    do {
        result = ::mkdir(path.c_str(), static_cast<mode_t>(mode & 07777));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int code = errno;
        if (::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return;
        throwPathError("mkdir", path, code);
    }
}

// As Go's os.Getwd: $PWD when it names the current folder (it keeps the links the
// user went through), otherwise the system's answer.
std::string currentDir() {
    const char* pwd = std::getenv("PWD");
    if (pwd != nullptr && pwd[0] == '/') {
        struct stat dot {};
        if (::stat(".", &dot) != 0) throwPathError("stat", ".", errno);
        struct stat named {};
        if (::stat(pwd, &named) == 0 && named.st_dev == dot.st_dev && named.st_ino == dot.st_ino) return pwd;
    }
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            buffer.resize(std::strlen(buffer.c_str()));
            return buffer;
        }
        if (errno == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (errno == EINTR) continue;
        throw Error("getwd: " + errnoText(errno));
    }
}

}  // namespace support
