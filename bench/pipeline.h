// The front end as the benchmarks run it on one source text: the checks, then the
// translation to Go text.
#pragma once

#include <string>
#include <vector>

#include "check/module_symbols.h"
#include "check/passes.h"
#include "check/validate.h"
#include "gogen/translate.h"
#include "syntax/parser.h"
#include "syntax/source.h"

namespace bench {

// Lex, parse and check the text as the entry file of a program, as resolveSources does.
inline std::vector<compiler::Source> checkProgram(const std::string& text) {
    std::vector<compiler::Source> sources(1);
    sources[0].Path = "main.vel";
    sources[0].Module = "main";
    sources[0].Tree = compiler::Parse(text);
    compiler::specializeGenericsAndPrepareEnums(sources);
    const auto modules = compiler::collectModuleSymbols(sources);
    compiler::validate(sources[0].Tree, sources[0].Path, modules.at("main").symbols, sources[0].Imports);
    return sources;
}

// The checked program translated to Go text, before formatting.
inline std::string translateProgram(const std::string& text) {
    std::vector<compiler::Source> sources = checkProgram(text);
    const auto modules = compiler::collectModuleSymbols(sources);
    const compiler::ModuleSymbols& module = modules.at("main");
    const compiler::ModuleExports exports = {{"main", sources[0].Exports}};
    return compiler::translateUnformatted(exports, module.records, module.members, sources[0].Path, "main",
                                          sources[0].Imports, sources[0].Tree, sources[0].Enums);
}

}  // namespace bench
