// How Windows programs are found by name: the extensions of PATHEXT, tried as Go's
// exec.LookPath tries them there. Pure functions, so that they can be tested on any host.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The extensions a PATHEXT value lists: lower-cased, split at ";", empty parts dropped,
// a "." put before a part without one; ".com", ".exe", ".bat", ".cmd" when the value
// is empty.
std::vector<std::string> executableExtensions(std::string_view pathext);

// The names tried for `file`, in order: `file` itself when its last element already
// has an extension (so "foo.bat.exe" is still found), then `file` with each extension
// appended. Without extensions, `file` alone.
std::vector<std::string> executableCandidates(std::string_view file, std::span<const std::string> extensions);

// Whether the extension of `file`'s last element is one of `extensions`, compared
// without regard to case: such a path is taken as it is, without appending another.
bool hasListedExtension(std::string_view file, std::span<const std::string> extensions);

// Whether `path` names a batch file (".bat" or ".cmd", in any case, dots and spaces at
// the end ignored as Windows ignores them), which Windows runs through cmd.exe.
bool isBatchFile(std::string_view path);

}  // namespace platform
