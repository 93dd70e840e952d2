// What every document request reads from its params.
#include "lsp/requests.h"
#include "lsp/rpc.h"
#include "lsp/uri.h"
#include "support/error.h"
#include "support/files.h"

namespace lsp {

// The at() calls throw a json exception when textDocument or uri is missing, and handleRequest
// answers that with InvalidParams; the two checks here add messages for a non-string uri and for
// one that pathOfUri rejects.
std::string documentPath(const nlohmann::json& params) {
    const nlohmann::json& uri = params.at("textDocument").at("uri");
    if (!uri.is_string()) throw RequestError(codes::kInvalidParams, "textDocument.uri deve ser texto");
    const std::optional<std::string> path = pathOfUri(uri.get<std::string>());
    if (!path) throw RequestError(codes::kInvalidParams, "URI não suportada: " + uri.get<std::string>());
    return *path;
}

Position documentPosition(const nlohmann::json& params) {
    const nlohmann::json& position = params.at("position");
    return {position.at("line").get<int>(), position.at("character").get<int>()};
}

std::string documentText(Context& context, const std::string& path) {
    // The editor's copy of an open document wins over the disk, so requests see unsaved edits.
    if (const Document* open = context.workspace.document(path)) return open->text;
    try {
        // A read failure gives empty text instead of an error, so the request is answered as for
        // an empty file.
        return support::readRegularFile(path);
    } catch (const support::Error&) {
        return {};
    }
}

}  // namespace lsp
