// The fmt command's work on a whole project.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace cli {

// Formats root/main.vel and every .vel file under src and tests (in walk order).
// Every file is read and formatted before anything is written, so an error leaves
// all files untouched. With `check`, a project needing changes fails with
// "%d arquivo(s) precisam de formatação" and nothing is written; otherwise each
// changed file is replaced atomically with its permission bits kept and reported on
// `out` ("Formatado: <path>"), followed by the count of changed files.
//
// A file is replaced only if it is still the file that was read, unchanged (device,
// inode, size, mode, modification and change times, checked right before the rename);
// otherwise it is left alone and the command fails with "arquivo alterado durante a
// formatação: <path>". As with a write error, the files replaced before it stay so.
//
// `beforeReplace` runs with each changed file's path before its replacement starts,
// in the window between the read and the check; tests use it to edit a file there.
using BeforeReplace = std::function<void(const std::string& path)>;
void formatProject(const std::string& root, bool check, std::ostream& out, const BeforeReplace& beforeReplace = {});

}  // namespace cli
