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

// Lex, parse and check the text as the entry file of a program, as resolveSources and
// the project generation do.
inline CheckedProgram checkProgram(const std::string& text) {
    CheckedProgram program;
    std::vector<compiler::Source>& sources = program.sources;
    sources.resize(1);
    sources[0].Path = "main.vel";
    sources[0].Module = "main";
    sources[0].Body = compiler::Text::borrow(text);
    sources[0].Tree = compiler::Parse(text);
    compiler::specializeGenericsAndPrepareEnums(sources);
    program.modules = compiler::collectModuleSymbols(sources);
    compiler::validate(sources[0].Tree, sources[0].Path, program.modules.at("main").symbols, sources[0].Imports);
    return program;
}

// The checked program translated to Go text, before formatting.
inline std::string translateProgram(const std::string& text) {
    const CheckedProgram program = checkProgram(text);
    const compiler::Source& source = program.sources[0];
    const compiler::ModuleSymbols& module = program.modules.at("main");
    const compiler::ModuleExports exports = {{"main", source.Exports}};
    return compiler::translateUnformatted(exports, module.records, module.members, source);
}

}  // namespace bench
