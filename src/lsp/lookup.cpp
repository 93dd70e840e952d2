/*
 * Resolves a request's document and position to a program, a file, a byte offset and the name
 * there, then gathers every place that names the same symbol across the project's programs. locate
 * runs first. everyOccurrence needs its result with a non-null occurrence, and locationJson turns
 * each place found back into a URI and a range.
 */
#include "lsp/lookup.h"

#include <set>

#include "lsp/diagnostics.h"

namespace lsp {

std::optional<Located> locate(Context& context, const nlohmann::json& params) {
    const std::string path = documentPath(params);
    const Position position = documentPosition(params);
    // Brings the project up to date for this document before any lookup, passing
    // context.notifications along.
    const Project& project = context.workspace.fresh(path, context.notifications);
    const Program* program = Workspace::programFor(project, path);
    if (program == nullptr) return std::nullopt;
    Located located;
    located.project = &project;
    located.program = program;
    located.file = program->fileIndex(path);
    located.offset = program->files[located.file].lines().offset(position);
    located.occurrence = indexOf(*program).at(located.file, located.offset);
    return located;
}

std::vector<Found> everyOccurrence(const Located& located) {
    std::vector<Found> found;
    const ProgramIndex& index = indexOf(*located.program);
    const Symbol& symbol = index.symbol(located.occurrence->symbol);
    // A symbol without a declared place is matched only within this program's index.
    if (!symbol.declared) {
        for (const Occurrence* occurrence : index.occurrences(located.occurrence->symbol)) {
            found.push_back({located.program, occurrence->place});
        }
        return found;
    }
    const std::string& path = located.program->files[symbol.declared->file].path;
    const std::size_t begin = symbol.declared->begin;
    std::set<std::pair<std::string, std::size_t>> seen;
    for (const auto& program : located.project->programs) {
        const std::size_t file = program->fileIndex(path);
        // fileIndex answers files.size() for a path the program does not hold.
        if (file == program->files.size()) continue;
        const ProgramIndex& other = indexOf(*program);
        // The declaration's file path and start offset identify the same symbol in another
        // program's index.
        const std::optional<std::size_t> same = other.declaredAt(file, begin);
        if (!same) continue;
        for (const Occurrence* occurrence : other.occurrences(*same)) {
            // A shared module's places appear in each program that holds it; the path and start
            // pair keeps each place once.
            if (seen.insert({program->files[occurrence->place.file].path, occurrence->place.begin}).second) {
                found.push_back({program.get(), occurrence->place});
            }
        }
    }
    return found;
}

nlohmann::json locationJson(const Workspace& workspace, const Program& program, const Place& place) {
    const ProgramFile& file = program.files[place.file];
    const Range range{file.lines().position(place.begin), file.lines().position(place.end)};
    return {{"uri", workspace.uriOf(file.path)}, {"range", rangeJson(range)}};
}

}  // namespace lsp
