// Replacing a file's content so that it is never seen half-written.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace support {

// How one replacement goes.
struct AtomicWriteOptions {
    // Permission bits of the new file, set exactly whatever the umask.
    unsigned mode = 0644;
    // Name of the temporary file in the target's folder: the prefix, random letters and
    // digits, the suffix. An empty prefix means ".<name>.tmp-", a hidden name with a
    // non-source extension, so that a file left by a power cut is neither formatted nor
    // linted as a source.
    std::string temporaryPrefix;
    std::string temporarySuffix;
    // Runs when the new content is complete on the disk, before the temporary file gets
    // its name where the system allows unnamed files: a process ended here leaves nothing.
    std::function<void()> written;
    // Runs with the new content complete under its temporary name, right before the
    // rename: a last check of the target. Whatever it throws is passed on, with the
    // temporary file removed and the target untouched.
    std::function<void()> beforeRename;
};

// Writes `data` to a new temporary file in the folder of `path`, flushes it to the disk
// and renames it over `path`. A crash or a full disk leaves either the old or the new
// content, never a truncated file; on failure the temporary file is removed and `path`
// is untouched. A symbolic link at `path` is replaced, not followed. Errors read
// "op path: reason" as Go's os package writes them, naming the temporary file for its
// own steps ("<prefix>*<suffix>" while it has no name yet).
//
// Where the system allows it (Linux O_TMPFILE), the temporary file has no name while
// it is written and gets one only just before the rename, so a process killed while
// writing leaves nothing behind; elsewhere it is created under that name from the start.
void replaceFileAtomically(const std::string& path, std::string_view data, const AtomicWriteOptions& options);

// The same with the default temporary name.
inline void replaceFileAtomically(const std::string& path, std::string_view data, unsigned mode = 0644,
                                  const std::function<void()>& beforeRename = {}) {
    AtomicWriteOptions options;
    options.mode = mode;
    options.beforeRename = beforeRename;
    replaceFileAtomically(path, data, options);
}

}  // namespace support
