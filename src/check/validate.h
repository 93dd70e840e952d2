// The name-and-scope checker: every name used is declared, nothing is declared twice
// where that is not allowed, constants and module symbols are not assigned, break and
// continue stand inside a loop. It reads the tree and never changes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "syntax/node.h"
#include "syntax/source.h"

namespace compiler {

// Throws the first failure as "%s:%d: E003 <message>" (or "%s: E003 <message>" for the
// two set-up failures). `symbols` are the top-level names of the file's module;
// `imports` the file's import strings as written.
void validate(const Node& tree, const std::string& path, const NameSet& symbols,
              const std::vector<std::string>& imports);

class validator;

// The same checks a top-level statement at a time, for a caller that walks the file's
// statements itself: the translation checks each one just before translating it,
// while its nodes are still in the cache. The constructor throws the set-up failures;
// statements must come in file order.
class StatementValidator {
public:
    StatementValidator(const std::string& path, const NameSet& symbols, const std::vector<std::string>& imports);
    ~StatementValidator();
    StatementValidator(const StatementValidator&) = delete;
    StatementValidator& operator=(const StatementValidator&) = delete;

    void check(const Node& statement);

private:
    std::unique_ptr<validator> checker_;
};

}  // namespace compiler
