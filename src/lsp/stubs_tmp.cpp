#include "lsp/requests.h"
namespace lsp {
nlohmann::json definition(Context&, const nlohmann::json&) { return nullptr; }
nlohmann::json references(Context&, const nlohmann::json&) { return nullptr; }
nlohmann::json prepareRename(Context&, const nlohmann::json&) { return nullptr; }
nlohmann::json rename(Context&, const nlohmann::json&) { return nullptr; }
nlohmann::json hover(Context&, const nlohmann::json&) { return nullptr; }
nlohmann::json completion(Context&, const nlohmann::json&) { return nullptr; }
nlohmann::json signatureHelp(Context&, const nlohmann::json&) { return nullptr; }
}
