// textDocument/prepareRename and textDocument/rename: a declared name of the project
// and every use of it, in every file, changed together.
#include <map>
#include <set>
#include <utility>

#include "lsp/diagnostics.h"
#include "lsp/language_words.h"
#include "lsp/lookup.h"
#include "lsp/rpc.h"
#include "support/unicode.h"

namespace lsp {
namespace {

using compiler::SymbolKind;

// The symbol under the cursor when it may be renamed; a RequestError saying why not
// when it is a name the program does not declare.
const Symbol* renameable(const Located& located) {
    if (located.occurrence == nullptr) return nullptr;
    const Symbol& symbol = indexOf(*located.program).symbol(located.occurrence->symbol);
    switch (symbol.kind) {
        case SymbolKind::Library:
            throw RequestError(codes::kRequestFailed, "nomes dos módulos padrão não podem ser renomeados: " + symbol.name);
        case SymbolKind::Builtin:
            throw RequestError(codes::kRequestFailed, "funções embutidas não podem ser renomeadas: " + symbol.name);
        case SymbolKind::Module:
            throw RequestError(codes::kRequestFailed, "módulos não podem ser renomeados aqui: " + symbol.name);
        default: break;
    }
    if (!symbol.declared) throw RequestError(codes::kRequestFailed, "nome sem declaração no projeto: " + symbol.name);
    // Uses are known only in files the type pass reached: with any other file in the
    // project a rename could leave a use behind.
    for (const auto& program : located.project->programs) {
        for (const ProgramFile& file : program->files) {
            if (!file.source || *file.source >= program->typedSources) {
                throw RequestError(codes::kRequestFailed,
                                   "corrija os erros do projeto antes de renomear (" + file.path + ")");
            }
        }
    }
    return &symbol;
}

// Whether `newName` already means something in a file the rename touches, or, for a
// top-level name, anywhere in its module: the rename would then break the program or
// change what it does. Refusing is the safe side, so any other name of that spelling
// in such a file counts.
bool taken(const Symbol& renamed, const std::vector<Found>& found,
           const std::string& newName) {
    if (newName == "print" || newName == "len" || newName == "assert" || newName == "parallel") return true;
    const bool topLevel = renamed.kind == SymbolKind::Function || renamed.kind == SymbolKind::Record ||
                          renamed.kind == SymbolKind::Constant || renamed.kind == SymbolKind::Enum;
    std::set<std::pair<const Program*, std::size_t>> files;
    for (const Found& f : found) {
        files.insert({f.program, f.place.file});
        if (!topLevel) continue;
        const std::string& module = f.program->files[f.place.file].module;
        for (std::size_t i = 0; i < f.program->files.size(); ++i) {
            if (f.program->files[i].module == module) files.insert({f.program, i});
        }
    }
    for (const auto& [program, file] : files) {
        const ProgramFile& programFile = program->files[file];
        if (programFile.source) {
            for (const std::string& imported : program->sources[*programFile.source].Imports) {
                const std::size_t dot = imported.rfind('.');
                if ((dot == std::string::npos ? imported : imported.substr(dot + 1)) == newName) return true;
            }
        }
        const ProgramIndex& index = indexOf(*program);
        for (const Occurrence& occurrence : index.occurrencesIn(file)) {
            if (index.symbol(occurrence.symbol).name == newName) return true;
        }
    }
    return false;
}

}  // namespace

nlohmann::json prepareRename(Context& context, const nlohmann::json& params) {
    const std::optional<Located> located = locate(context, params);
    if (!located || renameable(*located) == nullptr) return nullptr;
    const ProgramFile& file = located->program->files[located->file];
    const Place& place = located->occurrence->place;
    return {{"range", rangeJson({file.lines().position(place.begin), file.lines().position(place.end)})},
            {"placeholder", file.text.substr(place.begin, place.end - place.begin)}};
}

nlohmann::json rename(Context& context, const nlohmann::json& params) {
    const nlohmann::json& newNameField = params.at("newName");
    if (!newNameField.is_string()) throw RequestError(codes::kInvalidParams, "newName deve ser texto");
    const std::string newName = newNameField.get<std::string>();
    if (newName.empty() || support::identifierLength(newName) != newName.size() || isKeyword(newName)) {
        throw RequestError(codes::kRequestFailed, "nome inválido: " + newName);
    }
    const std::optional<Located> located = locate(context, params);
    const Symbol* symbol = located ? renameable(*located) : nullptr;
    if (symbol == nullptr) throw RequestError(codes::kRequestFailed, "nenhum nome para renomear nesta posição");
    const std::vector<Found> occurrences = everyOccurrence(*located);
    if (newName != symbol->name && taken(*symbol, occurrences, newName)) {
        throw RequestError(codes::kRequestFailed, "nome já usado: " + newName);
    }
    std::map<std::string, nlohmann::json> changes;
    for (const Found& found : occurrences) {
        const ProgramFile& file = found.program->files[found.place.file];
        const Range range{file.lines().position(found.place.begin), file.lines().position(found.place.end)};
        auto& edits = changes[context.workspace.uriOf(file.path)];
        if (edits.is_null()) edits = nlohmann::json::array();
        edits.push_back({{"range", rangeJson(range)}, {"newText", newName}});
    }
    nlohmann::json edit = {{"changes", nlohmann::json::object()}};
    for (auto& [uri, edits] : changes) edit["changes"][uri] = std::move(edits);
    return edit;
}

}  // namespace lsp
