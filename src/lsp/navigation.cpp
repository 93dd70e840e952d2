// textDocument/definition and textDocument/references.
#include <algorithm>

#include "lsp/lookup.h"

namespace lsp {

// When the symbol has a declared place, that location is returned. A project module has no
// declared place, so the lookup falls back to byte 0 of the first file whose module key matches an
// import of the declaring source. Otherwise the result is null.
nlohmann::json definition(Context& context, const nlohmann::json& params) {
    const std::optional<Located> located = locate(context, params);
    if (!located || located->occurrence == nullptr) return nullptr;
    const Program& program = *located->program;
    const Symbol& symbol = indexOf(program).symbol(located->occurrence->symbol);
    if (symbol.declared) return locationJson(context.workspace, program, *symbol.declared);
    // Only modules get the import search. Every other symbol without a declared place gives null.
    if (symbol.kind != compiler::SymbolKind::Module) return nullptr;
    // A project module: its first file.
    const compiler::Source& user = program.sources[symbol.declarationSource];
    for (const std::string& imported : user.Imports) {
        // Only an "app." import whose last part is the module's name is kept. For example,
        // "app.util.text" matches a module named "text".
        if (!imported.starts_with("app.") || imported.substr(imported.rfind('.') + 1) != symbol.name) continue;
        // Removing "app." and turning dots into slashes turns "app.util.text" into the key
        // "util/text", which is compared with each file's module.
        std::string key = imported.substr(4);
        std::replace(key.begin(), key.end(), '.', '/');
        for (std::size_t file = 0; file < program.files.size(); ++file) {
            if (program.files[file].module == key) return locationJson(context.workspace, program, Place{file, 0, 0});
        }
    }
    return nullptr;
}

nlohmann::json references(Context& context, const nlohmann::json& params) {
    const std::optional<Located> located = locate(context, params);
    if (!located || located->occurrence == nullptr) return nullptr;
    const auto context_ = params.find("context");
    // includeDeclaration counts as false when "context" is missing, is not an object or lacks the
    // field.
    const bool withDeclaration =
        context_ != params.end() && context_->is_object() && context_->value("includeDeclaration", false);
    const ProgramIndex& index = indexOf(*located->program);
    const Symbol& symbol = index.symbol(located->occurrence->symbol);
    nlohmann::json locations = nlohmann::json::array();
    for (const Found& found : everyOccurrence(*located)) {
        // The declaration is recognised by its start and its file's path, not its file index,
        // because found occurrences may belong to other programs with their own file numbering.
        const bool isDeclaration = symbol.declared && found.place.begin == symbol.declared->begin &&
                                   found.program->files[found.place.file].path ==
                                       located->program->files[symbol.declared->file].path;
        if (isDeclaration && !withDeclaration) continue;
        locations.push_back(locationJson(context.workspace, *found.program, found.place));
    }
    return locations;
}

}  // namespace lsp
