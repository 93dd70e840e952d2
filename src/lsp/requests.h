// The requests of the protocol that read documents, one family per file; each takes
// the request's params and returns its result, or throws RequestError.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp/positions.h"
#include "lsp/workspace.h"

namespace lsp {

struct Context {
    Workspace& workspace;
    // Diagnostics that an analysis made on the way changed: sent before the answer.
    std::vector<Notification>& notifications;
};

// params.textDocument.uri as a path; InvalidParams when missing, or not a file: URI.
std::string documentPath(const nlohmann::json& params);
// params.position.
Position documentPosition(const nlohmann::json& params);

// The document's text: the editor's when open, else the file's (empty when unreadable).
std::string documentText(Context& context, const std::string& path);

nlohmann::json formatting(Context& context, const nlohmann::json& params);       // formatting.cpp
nlohmann::json documentSymbols(Context& context, const nlohmann::json& params);  // document_symbols.cpp
nlohmann::json definition(Context& context, const nlohmann::json& params);       // navigation.cpp
nlohmann::json references(Context& context, const nlohmann::json& params);       // navigation.cpp
nlohmann::json prepareRename(Context& context, const nlohmann::json& params);    // rename.cpp
nlohmann::json rename(Context& context, const nlohmann::json& params);           // rename.cpp
nlohmann::json hover(Context& context, const nlohmann::json& params);            // hover.cpp
nlohmann::json completion(Context& context, const nlohmann::json& params);       // completion.cpp
nlohmann::json signatureHelp(Context& context, const nlohmann::json& params);    // signature_help.cpp

}  // namespace lsp
