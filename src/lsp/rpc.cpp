/*
 * Builds the three JSON-RPC 2.0 shapes the server writes (result, error, notification), each
 * tagged "jsonrpc": "2.0", and turns a message into one line of text.
 */
#include "lsp/rpc.h"

namespace lsp {

nlohmann::json responseMessage(const nlohmann::json& id, nlohmann::json result) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

nlohmann::json errorMessage(const nlohmann::json& id, int code, const std::string& message) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

nlohmann::json notificationMessage(const std::string& method, nlohmann::json params) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

std::string messageText(const nlohmann::json& message) {
    // An indent of -1 gives one line with no added whitespace.
    return message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace lsp
