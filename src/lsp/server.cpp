/*
 * Runs the language server over standard streams. serveStandardStreams reads frames, queues them
 * on a Server, and handles queued messages one at a time, refreshing analyses only when nothing is
 * queued. enqueue parses each frame and records $/cancelRequest ids at once. processNext reports
 * faults as parse errors or passes the message to handle, which checks the JSON-RPC envelope and
 * splits requests from notifications. Requests pass the lifecycle checks before going to a
 * document handler from a fixed table, whose errors become error responses, while notifications
 * keep the workspace's open documents in step with the editor.
 */
#include "lsp/server.h"

#include <cstdio>
#include <iostream>

#include "lsp/requests.h"
#include "lsp/rpc.h"
#include "lsp/uri.h"
#include "platform/standard_input.h"
#include "support/version.h"

namespace lsp {
namespace {

// What the server offers, stated once: the initialize result carries exactly this.
nlohmann::json capabilities() {
    // Positions in requests and changes count UTF-16 units, and change kind 2 (incremental) makes
    // contentChanges carry ranges, which didChange applies.
    return {
        {"positionEncoding", "utf-16"},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
        {"documentFormattingProvider", true},
        {"documentSymbolProvider", true},
        {"definitionProvider", true},
        {"referencesProvider", true},
        {"renameProvider", {{"prepareProvider", true}}},
        {"hoverProvider", true},
        {"completionProvider", {{"triggerCharacters", {"."}}, {"resolveProvider", false}}},
        {"signatureHelpProvider", {{"triggerCharacters", {"(", ","}}, {"retriggerCharacters", {","}}}},
    };
}

using Handler = nlohmann::json (*)(Context&, const nlohmann::json&);

Handler documentRequest(const std::string& method) {
    // The table is built on first call. An unknown method gives null, which handleRequest answers
    // with MethodNotFound.
    static const std::map<std::string, Handler, std::less<>> table = {
        {"textDocument/formatting", formatting},
        {"textDocument/documentSymbol", documentSymbols},
        {"textDocument/definition", definition},
        {"textDocument/references", references},
        {"textDocument/prepareRename", prepareRename},
        {"textDocument/rename", rename},
        {"textDocument/hover", hover},
        {"textDocument/completion", completion},
        {"textDocument/signatureHelp", signatureHelp},
    };
    const auto found = table.find(method);
    return found == table.end() ? nullptr : found->second;
}

// Request ids must be strings or integers; null, floats, arrays and objects are refused.
bool validId(const nlohmann::json& id) { return id.is_string() || id.is_number_integer() || id.is_number_unsigned(); }

}  // namespace

Server::Server(std::function<void(const std::string&)> send) : send_(std::move(send)) {}

void Server::enqueue(Frame frame) {
    Incoming incoming;
    if (frame.fault) {
        incoming.fault = true;
        incoming.faultText = std::move(frame.text);
    } else {
        // With exceptions off, parse returns a discarded value instead of throwing on bad JSON.
        incoming.message = nlohmann::json::parse(frame.text, nullptr, false);
        if (incoming.message.is_discarded()) {
            incoming.fault = true;
            incoming.faultText = "JSON inválido";
            // The message is reset to null, so the cancellation check below finds nothing in it.
            incoming.message = nullptr;
        }
    }
    // A cancellation is noted on arrival: the request it names may still be queued.
    const nlohmann::json& message = incoming.message;
    if (message.is_object() && message.value("method", nlohmann::json()) == "$/cancelRequest") {
        const auto params = message.find("params");
        if (params != message.end() && params->is_object()) {
            const auto id = params->find("id");
            // Ids are keyed by their JSON text, so the string "7" and the number 7 stay distinct.
            if (id != params->end() && validId(*id)) cancelled_.insert(id->dump());
        }
    }
    queue_.push_back(std::move(incoming));
}

void Server::processNext() {
    // The queue must not be empty; callers check hasQueued first.
    Incoming incoming = std::move(queue_.front());
    queue_.pop_front();
    if (incoming.fault) {
        // A fault has no id to answer, so its error carries a null id.
        send(errorMessage(nullptr, codes::kParseError, incoming.faultText));
        return;
    }
    handle(incoming.message);
}

void Server::idle() {
    // Nothing is analysed before initialize or after shutdown.
    if (!initialized_ || shutdown_) return;
    std::vector<Notification> notifications = workspace_.refresh();
    sendNotifications(notifications);
}

void Server::send(const nlohmann::json& message) { send_(messageText(message)); }

void Server::sendNotifications(std::vector<Notification>& notifications) {
    for (Notification& notification : notifications) {
        send(notificationMessage(notification.method, std::move(notification.params)));
    }
    // The moved-from entries are dropped, so the caller's vector is left empty.
    notifications.clear();
}

void Server::handle(const nlohmann::json& message) {
    if (!message.is_object()) {
        send(errorMessage(nullptr, codes::kInvalidRequest, "mensagem deve ser um objeto JSON-RPC"));
        return;
    }
    const auto id = message.find("id");
    const auto method = message.find("method");
    const bool hasId = id != message.end();
    if (method == message.end()) {
        // A response to a request of ours: the server sends none, so there is nothing
        // to match it with.
        if (hasId && (message.contains("result") || message.contains("error"))) return;
        // The id is echoed only when it is valid; otherwise null is sent.
        send(errorMessage(hasId && validId(*id) ? *id : nlohmann::json(nullptr), codes::kInvalidRequest,
                          "mensagem sem método"));
        return;
    }
    // A request needs jsonrpc exactly "2.0", a string method and, when an id is present, a valid
    // one.
    if (message.value("jsonrpc", nlohmann::json()) != "2.0" || !method->is_string() || (hasId && !validId(*id))) {
        send(errorMessage(hasId && validId(*id) ? *id : nlohmann::json(nullptr), codes::kInvalidRequest,
                          "requisição JSON-RPC 2.0 inválida"));
        return;
    }
    const auto paramsAt = message.find("params");
    // Missing params become an empty object. Params that are present but not an object are passed
    // on unchanged, and handlers refuse them.
    const nlohmann::json params = paramsAt == message.end() ? nlohmann::json::object() : *paramsAt;
    if (hasId) {
        handleRequest(*id, method->get<std::string>(), params);
    } else {
        handleNotification(method->get<std::string>(), params);
    }
}

void Server::handleRequest(const nlohmann::json& id, const std::string& method, const nlohmann::json& params) {
    // A cancelled id is removed once matched, so a later request with the same id is handled. This
    // check runs before any other, initialize included.
    if (cancelled_.erase(id.dump()) != 0) {
        send(errorMessage(id, codes::kRequestCancelled, "requisição cancelada"));
        return;
    }
    if (method == "initialize") {
        // A second initialize is refused and leaves the workspace as it was.
        if (initialized_) {
            send(errorMessage(id, codes::kInvalidRequest, "initialize já recebido"));
            return;
        }
        send(responseMessage(id, initialize(params)));
        return;
    }
    // Before initialize, every other request, shutdown included, gets ServerNotInitialized.
    if (!initialized_) {
        send(errorMessage(id, codes::kServerNotInitialized, "servidor não inicializado"));
        return;
    }
    if (shutdown_) {
        send(errorMessage(id, codes::kInvalidRequest, "servidor encerrado"));
        return;
    }
    if (method == "shutdown") {
        // After shutdown, later requests get InvalidRequest; only the exit notification still has
        // an effect.
        shutdown_ = true;
        send(responseMessage(id, nullptr));
        return;
    }
    const Handler handler = documentRequest(method);
    if (handler == nullptr) {
        send(errorMessage(id, codes::kMethodNotFound, "método desconhecido: " + method));
        return;
    }
    // Notifications a handler produces, such as diagnostics from a fresh analysis, are sent before
    // its answer, even when it throws.
    std::vector<Notification> notifications;
    Context context{workspace_, notifications};
    nlohmann::json answer;
    try {
        if (!params.is_object()) throw RequestError(codes::kInvalidParams, "params deve ser um objeto");
        answer = responseMessage(id, handler(context, params));
    } catch (const RequestError& e) {
        answer = errorMessage(id, e.code(), e.what());
    } catch (const nlohmann::json::exception&) {
        // Json exceptions from at() or get(), such as a missing key or a wrong type, become
        // InvalidParams naming the method.
        answer = errorMessage(id, codes::kInvalidParams, "parâmetros inválidos para " + method);
    } catch (const std::exception& e) {
        answer = errorMessage(id, codes::kInternalError, e.what());
    }
    sendNotifications(notifications);
    send(answer);
}

void Server::handleNotification(const std::string& method, const nlohmann::json& params) {
    if (method == "exit") {
        // exit is taken in any state; exitStatus then gives 1 unless shutdown came first.
        exited_ = true;
        return;
    }
    if (!initialized_ || shutdown_) return;  // dropped, as the protocol asks
    try {
        // Notifications whose params are not an object are ignored.
        if (!params.is_object()) return;
        if (method == "textDocument/didOpen") {
            didOpen(params);
        } else if (method == "textDocument/didChange") {
            didChange(params);
        } else if (method == "textDocument/didSave") {
            didSave(params);
        } else if (method == "textDocument/didClose") {
            didClose(params);
        }
        // initialized, $/cancelRequest (noted on arrival), $/setTrace and the rest
        // need nothing.
    } catch (const std::exception&) {
        // A notification has no answer: one with bad params changes nothing.
    }
}

nlohmann::json Server::initialize(const nlohmann::json& params) {
    std::vector<std::string> folders;
    if (params.is_object()) {
        const auto folderList = params.find("workspaceFolders");
        if (folderList != params.end() && folderList->is_array()) {
            for (const nlohmann::json& folder : *folderList) {
                // Folders whose uri is missing, not a string, or rejected by pathOfUri are
                // skipped. rootUri, when usable, is added after them.
                if (!folder.is_object() || !folder.contains("uri") || !folder["uri"].is_string()) continue;
                if (auto path = pathOfUri(folder["uri"].get<std::string>())) folders.push_back(*path);
            }
        }
        const auto rootUri = params.find("rootUri");
        if (rootUri != params.end() && rootUri->is_string()) {
            if (auto path = pathOfUri(rootUri->get<std::string>())) folders.push_back(*path);
        }
    }
    workspace_.setFolders(std::move(folders));
    // From here requests are served; no initialized notification is waited for.
    initialized_ = true;
    return {{"capabilities", capabilities()},
            {"serverInfo", {{"name", "velora"}, {"version", std::string(support::kVersion)}}}};
}

void Server::didOpen(const nlohmann::json& params) {
    const nlohmann::json& item = params.at("textDocument");
    Document document;
    document.uri = item.at("uri").get<std::string>();
    const std::optional<std::string> path = pathOfUri(document.uri);
    // A document whose URI pathOfUri rejects is not opened.
    if (!path) return;
    document.path = *path;
    document.text = item.at("text").get<std::string>();
    // A missing version becomes 0.
    document.version = item.value("version", 0LL);
    workspace_.open(std::move(document));
}

void Server::didChange(const nlohmann::json& params) {
    const std::string path = documentPath(params);
    Document* document = workspace_.document(path);
    if (document == nullptr) return;  // never opened: there is no text to change
    const nlohmann::json& changes = params.at("contentChanges");
    // A contentChanges value that is not an array is ignored; a missing one throws and is dropped
    // by handleNotification.
    if (!changes.is_array()) return;
    // Changes are read whole before any is applied, so that a malformed one leaves the
    // text as it was.
    std::vector<TextChange> parsed;
    for (const nlohmann::json& change : changes) {
        TextChange one;
        one.text = change.at("text").get<std::string>();
        if (change.contains("range")) {
            const nlohmann::json& range = change.at("range");
            // A range missing any of its four numbers throws before anything is applied.
            one.range = Range{{range.at("start").at("line").get<int>(), range.at("start").at("character").get<int>()},
                              {range.at("end").at("line").get<int>(), range.at("end").at("character").get<int>()}};
        }
        parsed.push_back(std::move(one));
    }
    // Changes are applied in the order sent, each to the text left by the one before.
    for (const TextChange& change : parsed) applyChange(document->text, change);
    const auto version = params.at("textDocument").find("version");
    // The version changes only when it is an integer; otherwise the old one stays.
    if (version != params.at("textDocument").end() && version->is_number_integer()) {
        document->version = version->get<long long>();
    }
    workspace_.touch(path);
}

void Server::didSave(const nlohmann::json& params) {
    // Other files of the project may read this one from the disk.
    workspace_.touch(documentPath(params));
}

void Server::didClose(const nlohmann::json& params) { workspace_.close(documentPath(params)); }

namespace {

// At most 256 messages wait in the queue before reading pauses.
constexpr std::size_t kQueueLimit = 256;

}  // namespace

int serveStandardStreams() {
    // Each body is framed and flushed at once, so the client gets every message without waiting on
    // the stdout buffer.
    Server server([](const std::string& body) {
        const std::string framed = frame(body);
        std::fwrite(framed.data(), 1, framed.size(), stdout);
        std::fflush(stdout);
    });
    FrameReader reader;
    std::vector<char> buffer(std::size_t{1} << 16);
    bool ended = false;
    const auto readSome = [&] {
        const std::size_t got = platform::readStandardInput(buffer.data(), buffer.size());
        // A read of zero bytes is taken as the end of the input.
        if (got == 0) {
            ended = true;
            return;
        }
        reader.feed(std::string_view(buffer.data(), got));
        while (!reader.empty()) server.enqueue(reader.take());
    };
    while (!server.exited()) {
        // Whatever has arrived is queued first, so that a cancellation is seen before
        // the request it cancels is handled.
        // The queue is bounded: a client that floods the input waits for answers.
        while (!ended && server.queued() < kQueueLimit && platform::standardInputReady()) readSome();
        if (server.hasQueued()) {
            // Only one message is handled per turn, so input that arrives in between,
            // cancellations included, is queued first.
            server.processNext();
            continue;
        }
        // At the end of the input with an empty queue, the loop stops without exit, and exitStatus
        // applies the same rule.
        if (ended) break;
        // Analyses run only when the queue is empty and the input is still open; then the loop
        // reads again.
        server.idle();
        readSome();
    }
    return server.exitStatus();
}

}  // namespace lsp
