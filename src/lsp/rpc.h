// JSON-RPC 2.0 as the language server protocol uses it: error codes, the error a
// request handler throws, and the messages the server writes.
#pragma once

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace lsp {

namespace codes {
inline constexpr int kParseError = -32700;
inline constexpr int kInvalidRequest = -32600;
inline constexpr int kMethodNotFound = -32601;
inline constexpr int kInvalidParams = -32602;
inline constexpr int kInternalError = -32603;
inline constexpr int kServerNotInitialized = -32002;
inline constexpr int kRequestFailed = -32803;
inline constexpr int kRequestCancelled = -32800;
}  // namespace codes

// A request that cannot be answered with a result: its error response.
class RequestError : public std::runtime_error {
public:
    RequestError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
    int code() const noexcept { return code_; }

private:
    int code_;
};

nlohmann::json responseMessage(const nlohmann::json& id, nlohmann::json result);
nlohmann::json errorMessage(const nlohmann::json& id, int code, const std::string& message);
nlohmann::json notificationMessage(const std::string& method, nlohmann::json params);

// The compact text of a message. Bytes that are not UTF-8 (a file name, a source
// quoted in a message) are written as U+FFFD rather than failing the write.
std::string messageText(const nlohmann::json& message);

}  // namespace lsp
