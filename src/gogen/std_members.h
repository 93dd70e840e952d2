// What the translation knows about the language's standard modules: the members each
// offers with their Go names, the Go import line, and the method names of the library
// packages that member access upper-cases whatever the object is.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace compiler {

// Member name as written in the language -> Go identifier.
using MemberTable = std::map<std::string, std::string>;

struct StandardModule {
    const MemberTable* members;
    std::string_view importLine;  // for example: fs "velapp/stdlib/fs"
};

// The standard module named exactly `name` (fs, env, http, json, postgres, web), or null.
const StandardModule* standardModule(std::string_view name);

// True for the method and result-field words of the library packages (get, listen,
// json, ok, value, ...).
bool isLibraryMethodWord(std::string_view name) noexcept;

}  // namespace compiler
