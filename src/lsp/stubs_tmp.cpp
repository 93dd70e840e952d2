/*
 * Answers completion and signature-help requests with a JSON null result, whatever the context or
 * parameters.
 */
#include "lsp/requests.h"
namespace lsp {
nlohmann::json completion(Context&, const nlohmann::json&) { return nullptr; }
nlohmann::json signatureHelp(Context&, const nlohmann::json&) { return nullptr; }
}
