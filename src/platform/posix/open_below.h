// Files reached one folder at a time, each opened inside the descriptor of the one
// before and never through a link in its place: the status read from an open
// descriptor is the status of what is then read or written, however names are
// swapped meanwhile.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

// An owned file descriptor (-1 when none).
class OwnedFd {
public:
    OwnedFd() = default;
    explicit OwnedFd(int fd) noexcept : fd_(fd) {}
    OwnedFd(OwnedFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    OwnedFd& operator=(OwnedFd&& other) noexcept;
    ~OwnedFd() { reset(); }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;

    int get() const noexcept { return fd_; }
    bool valid() const noexcept { return fd_ >= 0; }
    void reset() noexcept;
    // Gives up ownership: the caller closes the number.
    int release() noexcept { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

// The folder `path` itself, links followed (the starting point of a walk).
OwnedFd openFolder(const std::string& path);

// The folder `name` inside the open folder `parent`; none when that name is a link or
// anything but a folder. `info` receives the status of what was opened.
OwnedFd openFolderAt(int parent, const std::string& name, struct stat& info);

// The file `name` inside `parent` for reading, without following a link in its place
// and without waiting on a FIFO; none unless it is a regular file. `info` receives its
// status.
OwnedFd openRegularFileAt(int parent, const std::string& name, struct stat& info);

// Everything from the descriptor's current offset on; nothing on a read error.
std::optional<std::string> readToEnd(int fd, const struct stat& info);

// Writes all of `data`; false on an error.
bool writeAll(int fd, std::string_view data);

}  // namespace platform
