// The type pass: after the name checks and before any Go is built, every expression of
// the program gets a type, and every rule the Go compiler would apply to the
// translation is applied here first, so that a mistake is reported at the user's own
// line and column, in Portuguese, as "path:line:column: E003 message".
#pragma once

#include <string>
#include <vector>

#include "syntax/source.h"
#include "types/type_facts.h"

namespace compiler {

struct TypeError {
    std::string path;
    int line = 0;
    int column = 0;  // 0 when not known
    std::string message;
    // "path:line:column: E003 message" (without the column when it is not known).
    std::string text() const;
};

// Every type error of the program, source by source in list order and by position
// within a source. An empty list means the program is well typed.
// With `facts`, it also records where each name points and the type of each
// expression (which costs time and memory: only tools ask for it).
std::vector<TypeError> findTypeErrors(const std::vector<Source>& sources, const ModuleExports& exports,
                                      TypeFacts* facts = nullptr);

// Throws the first error of findTypeErrors as support::Error.
void checkTypes(const std::vector<Source>& sources, const ModuleExports& exports);

}  // namespace compiler
