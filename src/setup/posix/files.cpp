// The replacing write, the existence check and the removal of an installation's files, with Go's
// error texts ("open path: reason").
#include <sys/stat.h>

#include <cerrno>

#include "setup/fault_point.h"
#include "setup/host.h"
#include "setup/layout.h"
#include "support/atomic_write.h"
#include "support/error.h"
#include "support/files.h"

namespace setup::host {

void requireFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) support::throwPathError("stat", path, errno);
}

void removeIfPresent(const std::string& path) { support::removeFile(path); }

void atomicWrite(const std::string& path, const std::string& data, bool executable) {
    support::AtomicWriteOptions options;
    // The mode exactly, whatever the umask: programs 0755; other files keep the mode
    // they had (a private ~/.bashrc stays private), new ones get 0644.
    struct stat old {};
    options.mode = executable ? 0755 : ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    // The content is written into a file without a name, which gets one only just
    // before the rename: a setup program killed while it copies a program leaves no
    // half-written executable beside the installed one.
    options.temporaryPrefix = kTemporaryPrefix;
    options.temporarySuffix = kTemporarySuffix;
    options.written = [] { faultPoint("written"); };
    options.beforeRename = [] { faultPoint("before-rename"); };
    support::replaceFileAtomically(path, data, options);
}

}  // namespace setup::host
