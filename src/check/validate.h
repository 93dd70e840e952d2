// The name-and-scope checker: every name used is declared, nothing is declared twice
// where that is not allowed, constants and module symbols are not assigned, break and
// continue stand inside a loop. It reads the tree and never changes it.
#pragma once

#include "syntax/source.h"
#include <string>
#include <vector>

#include "syntax/node.h"

namespace compiler {

// Throws the first failure as "%s:%d: E003 <message>" (or "%s: E003 <message>" for the
// two set-up failures). `symbols` are the top-level names of the file's module;
// `imports` the file's import strings as written.
void validate(const Node& tree, const std::string& path, const NameSet& symbols,
              const std::vector<std::string>& imports);

}  // namespace compiler
