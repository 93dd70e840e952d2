// A whole project turned into a self-contained Go module (module velapp): one Go file
// per source file, placed by module, the library packages the target allows, go.mod.
#pragma once

#include <string>
#include <vector>
#include <string_view>

namespace compiler {

// Generates the module for the program whose entry file is `entry` into the existing
// folder `out`. `target` is the project's build target; only "frontend" changes what
// is generated. Throws the first error; what was written so far stays. Returns the
// paths of the .vel files the generated code names in its line directives.
// With `typeCheck` false the type pass is left out, so that a test can hand the Go
// compiler a program the pass would refuse and compare the two verdicts.
std::vector<std::string> GenerateEntry(const std::string& root, const std::string& out, const std::string& target,
                                       const std::string& entry, bool typeCheck = true);

class KeptTree;

// The same into the kept tree `tree`, writing only the files whose text changed (and
// formatting only those); on success the tree's manifest records the result.
std::vector<std::string> GenerateEntry(const std::string& root, KeptTree& tree, const std::string& target,
                                       const std::string& entry);

struct Source;

// The import rules of `target` for one file, checked in import order ("web" only in a
// frontend, the server libraries everywhere else). Returns whether it imports postgres.
bool checkLibraries(const Source& source, const std::string& target);

// Writes `text` as out/stdlib/<name>/lib.go, creating the folders.
void writeLib(const std::string& out, std::string_view name, std::string_view text);

}  // namespace compiler
