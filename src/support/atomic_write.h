// Replacing a file's content so that it is never seen half-written.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace support {

// Writes `data` to a new temporary file in the folder of `path` with the permission
// bits `mode` (exactly, whatever the umask), flushes it to the disk and renames it
// over `path`. A crash or a full disk leaves either the old or the new content, never
// a truncated file; on failure the temporary file is removed and `path` is untouched.
// A symbolic link at `path` is replaced, not followed. Errors read "op path: reason"
// as Go's os package writes them, naming the temporary file for its own steps.
//
// Where the system allows it (Linux O_TMPFILE), the temporary file has no name while
// it is written and gets one (".<name>.tmp-<random>") only just before the rename, so
// a process killed while writing leaves nothing behind; elsewhere it is created under
// that name from the start.
//
// `beforeRename`, when given, runs with the new content complete, right before the
// rename: a last check of the target. Whatever it throws is passed on, with the
// temporary file removed and `path` untouched.
void replaceFileAtomically(const std::string& path, std::string_view data, unsigned mode = 0644,
                           const std::function<void()>& beforeRename = {});

}  // namespace support
