// The fmt command's work on a whole project.
#pragma once

#include <iosfwd>
#include <string>

namespace cli {

// Formats root/main.vel and every .vel file under src and tests (in walk order).
// Every file is read and formatted before anything is written, so an error leaves
// all files untouched. With `check`, a project needing changes fails with
// "%d arquivo(s) precisam de formatação" and nothing is written; otherwise each
// changed file is replaced atomically with its permission bits kept and reported on
// `out` ("Formatado: <path>"), followed by the count of changed files.
void formatProject(const std::string& root, bool check, std::ostream& out);

}  // namespace cli
