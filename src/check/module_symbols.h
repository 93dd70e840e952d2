// The names each module declares at its top level, gathered once over all its files
// before any file is checked or translated.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "syntax/source.h"

namespace compiler {

struct ModuleSymbols {
    NameSet symbols;  // fn, struct, class, const and enum names, without "pub "
    NameSet records;  // struct and class names
    NameSet members;  // field and method names of those records
};

// Module key -> its symbols. Throws "%s:%d: E003 símbolo duplicado: %s" at the second
// top-level declaration of a name in one module, across its files.
std::map<std::string, ModuleSymbols> collectModuleSymbols(const std::vector<Source>& sources);

}  // namespace compiler
