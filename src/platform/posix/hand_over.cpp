/*
 * Writes a program's bytes to a fresh file in the temporary folder and replaces the running
 * process with a program. writeTemporaryProgram picks a unique name from a pattern and makes the
 * file runnable by its owner; it removes the file again on any failure. handOver flushes pending
 * output and then execs, returning only by throwing.
 */
#include "platform/hand_over.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "platform/host.h"
#include "support/error.h"
#include "support/files.h"

namespace platform {

long long currentProcessId() { return static_cast<long long>(::getpid()); }

std::string writeTemporaryProgram(std::string_view prefix, std::string_view suffix, std::string_view bytes) {
    std::string folder = getEnv("TMPDIR");
    if (folder.empty()) folder = "/tmp";
    // mkostemps replaces the six X's; its second argument is the suffix length, so a suffix after
    // them is kept. For example, prefix "setup-" with no suffix gives /tmp/setup-XXXXXX.
    std::string path = support::joinPath(folder, std::string(prefix) + "XXXXXX" + std::string(suffix));
    const int fd = ::mkostemps(path.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0) {
        // The error names the pattern with * in place of the random part.
        support::throwPathError("open", support::joinPath(folder, std::string(prefix) + "*" + std::string(suffix)),
                                errno);
    }
    // Closes and removes the partly written file before throwing, so no copy is left behind.
    const auto fail = [&](const char* op, int code) {
        ::close(fd);
        ::unlink(path.c_str());
        support::throwPathError(op, path, code);
    };
    // mkostemps gives 0600; the copy must also be runnable, by its owner alone.
    if (::fchmod(fd, 0700) != 0) fail("chmod", errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        // An interrupted write is retried; a short write continues from the count already written.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("write", errno);
        written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(path.c_str());
        // A failed close can report a late write error, so the file is removed as for any other
        // failure.
        support::throwPathError("close", path, code);
    }
    return path;
}

void handOver(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into words, which must stay alive until execv; argv[0] is the program path and
    // the list ends with a null pointer.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // What this program printed must reach the terminal before the setup program speaks.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::execv(program.c_str(), argv.data());
    // execv returns only on failure, leaving its reason in errno.
    throw support::Error("fork/exec " + program + ": " + support::errnoText(errno));
}

}  // namespace platform
