/*
 * Opens folders and files relative to a parent descriptor while refusing links, and reads or
 * writes a descriptor in full. OwnedFd holds one descriptor and closes it when reset or assigned
 * over. The open functions return an empty OwnedFd on any failure and fill a stat record that
 * readToEnd uses to size its buffer. readFileBelow opens a base with openFolder, steps down with
 * openFolderAt, then opens the last name with openRegularFileAt.
 */
#include "platform/posix/open_below.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

OwnedFd& OwnedFd::operator=(OwnedFd&& other) noexcept {
    // Self-assignment is skipped, since reset would close the very descriptor about to be taken.
    if (this != &other) {
        reset();
        // The source is left holding -1, so the descriptor has a single owner.
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void OwnedFd::reset() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

namespace {

int openAtRetrying(int parent, const char* name, int flags) {
    int fd;
    do {
        // O_CLOEXEC is always added, so a program started by execv inherits none of these
        // descriptors.
        fd = ::openat(parent, name, flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

OwnedFd openFolder(const std::string& path) {
    return OwnedFd(openAtRetrying(AT_FDCWD, path.c_str(), O_RDONLY | O_DIRECTORY));
}

OwnedFd openFolderAt(int parent, const std::string& name, struct stat& info) {
    // O_NOFOLLOW refuses a link in the name's place; O_DIRECTORY anything else.
    OwnedFd folder(openAtRetrying(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
    // A failed open and a failed fstat both yield an empty OwnedFd.
    if (!folder.valid() || ::fstat(folder.get(), &info) != 0 || !S_ISDIR(info.st_mode)) return OwnedFd();
    return folder;
}

OwnedFd openRegularFileAt(int parent, const std::string& name, struct stat& info) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer; O_NOCTTY keeps a
    // terminal from becoming this process's controlling one.
    OwnedFd file(openAtRetrying(parent, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
    // Only a regular file passes; a FIFO or device opens without blocking and is then turned away.
    if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return OwnedFd();
    const int flags = ::fcntl(file.get(), F_GETFL);
    // Blocking mode is restored so that readToEnd waits for data instead of failing with EAGAIN.
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return OwnedFd();
    return file;
}

std::optional<std::string> readToEnd(int fd, const struct stat& info) {
    std::string data;
    // st_size only reserves room; the loop reads until end of file whatever the size, and a read
    // error gives nullopt.
    if (info.st_size > 0) data.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (got == 0) return data;
        data.append(buffer, static_cast<std::size_t>(got));
    }
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t put = ::write(fd, data.data(), data.size());
        // Partial writes continue from where they stopped and EINTR is retried; on any other
        // error, false leaves unknown how much was written.
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

}  // namespace platform
