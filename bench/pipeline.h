// The front end as the benchmarks run it on one source text: the checks, then the
// translation to Go text.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "check/module_symbols.h"
#include "check/passes.h"
#include "check/validate.h"
#include "gogen/translate.h"
#include "syntax/parser.h"
#include "syntax/source.h"

namespace bench {

// A checked program: its sources and the symbols of its modules, which the
// translation reads as well.
struct CheckedProgram {
    std::vector<compiler::Source> sources;
    std::map<std::string, compiler::ModuleSymbols> modules;
};

// Lex, parse and run the whole-program passes on the text as the entry file of a
// program, as resolveSources does, and gather its module's symbols.
inline CheckedProgram prepareProgram(const std::string& text) {
    CheckedProgram program;
    std::vector<compiler::Source>& sources = program.sources;
    sources.resize(1);
    sources[0].Path = "main.vel";
    sources[0].Module = "main";
    sources[0].Body = compiler::Text::borrow(text);
    sources[0].Tree = compiler::Parse(text);
    compiler::specializeGenericsAndPrepareEnums(sources);
    program.modules = compiler::collectModuleSymbols(sources);
    return program;
}

// The same, with the name and scope checks: everything a check does before Go.
inline CheckedProgram checkProgram(const std::string& text) {
    CheckedProgram program = prepareProgram(text);
    compiler::Source& source = program.sources[0];
    compiler::validate(source.Tree, source.Path, program.modules.at("main").symbols, source.Imports);
    return program;
}

// The program checked and translated to Go text, before formatting, as the project
// generation does: the checks run in the translation's walk.
inline std::string translateProgram(const std::string& text) {
    const CheckedProgram program = prepareProgram(text);
    const compiler::Source& source = program.sources[0];
    const compiler::ModuleSymbols& module = program.modules.at("main");
    const compiler::ModuleExports exports = {{"main", source.Exports}};
    return compiler::checkAndTranslateUnformatted(exports, module.records, module.members, module.symbols, source);
}

}  // namespace bench
