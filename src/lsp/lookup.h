// The name under the editor's cursor, and every place that names the same thing
// across the programs of its project.
#pragma once

#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/program_index.h"
#include "lsp/requests.h"

namespace lsp {

struct Located {
    const Project* project = nullptr;
    const Program* program = nullptr;
    std::size_t file = 0;    // in program->files
    std::size_t offset = 0;  // the cursor's byte in the file's text
    const Occurrence* occurrence = nullptr;  // the name there, if any
};

// The document and position of a request in a fresh analysis; nothing when no
// program holds the document.
std::optional<Located> locate(Context& context, const nlohmann::json& params);

struct Found {
    const Program* program;
    Place place;
};

// Every occurrence of the symbol in every program of the project that holds the file
// declaring it (a module shared by the program and a test, say), each place once.
std::vector<Found> everyOccurrence(const Located& located);

// A Location object.
nlohmann::json locationJson(const Workspace& workspace, const Program& program, const Place& place);

}  // namespace lsp
