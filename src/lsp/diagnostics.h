// Findings of an analysis as the protocol's diagnostics.
#pragma once

#include <nlohmann/json.hpp>

#include "lsp/analysis.h"

namespace lsp {

// The range a finding marks in its file: the token at its line and column (a whole
// name or number, a whole string on its line, else one character); without a column
// the name its message ends with where the line holds it, else the line's text.
Range findingRange(const ProgramFile& file, const Finding& finding);

// One Diagnostic object: range, severity, code, source "velora", message.
nlohmann::json diagnosticJson(const ProgramFile& file, const Finding& finding);

// A Range object.
nlohmann::json rangeJson(const Range& range);
nlohmann::json positionJson(const Position& position);

}  // namespace lsp
