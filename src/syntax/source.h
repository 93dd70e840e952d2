// Source files and the module graph of a program.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/name_set.h"
#include "syntax/node.h"

namespace compiler {

using support::NameSet;

// Enum name -> (variant name -> number), filled per module by the enum pass.
using EnumTable = std::map<std::string, std::map<std::string, int>>;

// One source file, read and parsed.
struct Source {
    std::string Path;    // as opened
    std::string Module;  // "main" for the entry file, else the key such as "models/user"
    Text Body;           // text without byte-order mark, "\n" line ends, header lines blanked
    std::vector<std::string> Imports;            // as written: "http", "app.models.user"
    std::map<std::string, std::string> Exports;  // public function name -> exported name
    Node Tree;                                   // the "program" node of Body
    EnumTable Enums;                                          // filled by the enum pass
};

// Module key -> (function name -> exported name). "main" is the entry file's.
using ModuleExports = std::map<std::string, std::map<std::string, std::string>>;

struct ResolvedSources {
    std::vector<Source> sources;  // the entry first, then modules in depth-first order of first import
    ModuleExports exports;
};

// Where Read takes a file's text from instead of the disk, when set: the text for a
// path, or null to read the file. The language server hands over the unsaved text of
// the documents an editor has open. One per program; empty by default.
using SourceOverlay = std::function<const std::string*(const std::string& path)>;
void setSourceOverlay(SourceOverlay overlay);

// Reads, checks the header lines of and parses one file that must belong to the
// module named `expected` ("main" for an entry file, else the last part of the key).
Source Read(const std::string& path, std::string_view expected);

// The JSON form of the syntax tree of the entry file at `path`, handed to `sink` in
// pieces: a deeply nested tree has a text far larger than the tree itself.
void AST(const std::string& path, const std::function<void(std::string_view)>& sink);

// Reads the entry file and, through its app.* imports, every module of the project
// below root/src; then runs the whole-program passes over the list.
ResolvedSources resolveSources(const std::string& root, const std::string& entry);

// The line of the top-level function `name` of `source` (the last one of that name), 0 if none.
int publicFunctionLine(const Source& source, std::string_view name);

// The name a public function is exported under: its first character upper-cased.
std::string exportedName(std::string_view name);

}  // namespace compiler
