// Handing the console over to the setup program, which replaces or maintains the
// installation once this program has ended (Windows keeps a running program's file
// locked). On Linux the process becomes the setup program itself (exec: same terminal,
// same id); on Windows the setup program is started without waiting and waits itself.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The id of this process, as the setup program's --parent expects it.
long long currentProcessId();

// Writes `bytes` to a new file in the system temporary folder ($TMPDIR, else /tmp;
// GetTempPathW's folder on Windows) named `prefix`, a random part and `suffix`, which
// only its owner may read, write and run (0700), and returns its path. Errors read
// "op path: reason"; a file that could not be written whole is removed again.
std::string writeTemporaryProgram(std::string_view prefix, std::string_view suffix, std::string_view bytes);

// Starts `program` with `args` in this process's place. Linux: standard output is
// flushed and the process replaces itself, so the call returns only by throwing
// support::Error("fork/exec <program>: <reason>"). Windows: the program is started
// detached and the call returns at once; the same error when it cannot start.
void handOver(const std::string& program, const std::vector<std::string>& args);

}  // namespace platform
