// LowerCFG: the project's sources are read and resolved, their declarations
// gathered, checked, and every function body lowered, in that order; the module is
// verified last. The first failure ends everything and is returned as text.
#include <exception>
#include <new>

#include "check/validate.h"
#include "flow/flow.h"
#include "lower/declarations.h"
#include "lower/lower.h"
#include "support/error.h"
#include "support/files.h"
#include "syntax/tree_arena.h"

namespace lower {
namespace {

void checkSources(const std::vector<Source>& sources, const std::map<std::string, support::NameSet>& symbols) {
    for (const Source& src : sources) {
        compiler::validate(src.Tree, src.Path, symbols.at(src.Module), src.Imports);
        for (const std::string& imported : src.Imports) {
            if (!imported.starts_with("app.")) {
                throw support::Error(src.Path + ": E003 IR2: biblioteca ainda não suportada: " + imported);
            }
        }
    }
}

}  // namespace

std::pair<flow::Module, std::string> LowerCFG(const std::string& root) {
    flow::Module module;
    module.Version = 2;
    // The trees live only as long as this call.
    compiler::TreeArena arena;
    const compiler::TreeArenaScope scope(arena);
    try {
        const compiler::ResolvedSources resolved =
            compiler::resolveSources(root, support::joinPath(root, "main.vel"));
        sharedTables tables;
        std::map<std::string, support::NameSet> symbols;
        declareTopLevel(resolved.sources, module, tables, symbols);
        const std::vector<job> jobs = collectJobs(resolved.sources);
        collectSignatures(jobs, tables);
        checkSources(resolved.sources, symbols);
        for (const job& work : jobs) module.Functions.push_back(lowerBody(work, tables));
    } catch (const support::Error& error) {
        return {std::move(module), std::string(error.text())};
    } catch (const std::bad_alloc&) {
        throw;  // memory running out ends the command, not the lowering alone
    } catch (const std::exception& error) {
        return {std::move(module), error.what()};
    }
    flow::Error verified = flow::Verify(module);
    return {std::move(module), std::move(verified)};
}

}  // namespace lower
