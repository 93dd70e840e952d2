// Translation of one checked source file into the text of one Go source file.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/error.h"
#include "syntax/node.h"
#include "syntax/source.h"

namespace compiler {

// The gofmt-formatted Go text of one checked source file. `exports` is the exports
// table of the whole build; `records` and `members` are the record names and the field
// and method names of the file's module, whose key (source.Module) is "main" or a key
// such as "shop/cart". Throws the first rule violation as support::Error with its
// exact text.
std::string Translate(const ModuleExports& exports, const NameSet& records, const NameSet& members,
                      const Source& source);

// The same text before gofmt, for callers that format many files in one run. Every
// rule is applied here; only the formatter's own rejection is left to the caller,
// which reports it through throwCodeGenerationError.
std::string translateUnformatted(const ModuleExports& exports, const NameSet& records, const NameSet& members,
                                 const Source& source);

// validate and translateUnformatted in one walk: each top-level statement is checked
// just before it is translated, so that a large file is read from memory once instead
// of twice. `symbols` are the top-level names of the file's module. The outcome is the
// same as the two calls in turn, failures included: a check failure anywhere in the
// file comes before any translation failure.
std::string checkAndTranslateUnformatted(const ModuleExports& exports, const NameSet& records,
                                         const NameSet& members, const NameSet& symbols, const Source& source);

// "<path>: geração de código: <formatter error>".
[[noreturn]] void throwCodeGenerationError(const std::string& path, const support::Error& cause);

// The Go type a literal node has by itself: "string", "bool", "float64", "int" (a
// base-10 integer that fits 64 bits) or empty (not a literal, or no such type).
std::string_view literalType(const Node& node) noexcept;

// The suffix that makes a file's support functions unique within its Go package: the
// FNV-1a 32-bit hash of module + "/" + the file's last path element, lower-case hex.
std::string supportSuffix(std::string_view module, std::string_view path);

}  // namespace compiler
