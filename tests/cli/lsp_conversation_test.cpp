// velora lsp spoken to as an editor does: the lifecycle, diagnostics that come and go
// as documents change, one of each request with its exact answer, and input meant to
// break it.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "cli_harness.h"
#include "lsp/framing.h"
#include "lsp/uri.h"
#include "lsp_session.h"

namespace {

using clitest::LspSession;
using nlohmann::json;

// Line 18 holds an accented name and an emoji before the mistake, so its columns
// differ in bytes, characters and UTF-16 units.
const char* const kMain =
    "import app.contas\n"
    "\n"
    "struct Item {\n"
    "    nome: string\n"
    "    preco: float\n"
    "}\n"
    "\n"
    "fn total(item: Item, vezes: int) -> float {\n"
    "    let soma = 0.0\n"
    "    let i = 0\n"
    "    while i < vezes {\n"
    "        soma += item.preco\n"
    "        i += 1\n"
    "    }\n"
    "    return soma\n"
    "}\n"
    "\n"
    "fn main() {\n"
    "    let café = Item(\"pão 😀\", \"caro\")\n"
    "    print(total(café, 2), contas.dobro(2))\n"
    "}\n";

// A library module; its parameter type is edited to string and back to produce cross-module
// diagnostics.
const char* const kContas =
    "module contas\n"
    "\n"
    "pub fn dobro(x: int) -> int {\n"
    "    return x * 2\n"
    "}\n";

// The initialize result. "change": 2 asks for incremental sync, which is why `change` below always
// sends a ranged edit.
const char* const kExpected1 = R"j({
        "capabilities": {
            "positionEncoding": "utf-16",
            "textDocumentSync": {"openClose": true, "change": 2, "save": {"includeText": false}},
            "documentFormattingProvider": true,
            "documentSymbolProvider": true,
            "definitionProvider": true,
            "referencesProvider": true,
            "renameProvider": {"prepareProvider": true},
            "hoverProvider": true,
            "completionProvider": {"triggerCharacters": ["."], "resolveProvider": false},
            "signatureHelpProvider": {"triggerCharacters": ["(", ","], "retriggerCharacters": [","]}
        },
        "serverInfo": {"name": "velora", "version": "6.5.0-alpha"}
    })j";
const char* const kExpected2 = R"j([
        {"range":{"start":{"line":8,"character":20},"end":{"line":8,"character":20}},"severity":1,"code":"E002",
         "source":"velora","message":"esperado identificador (encontrado \"\\n\")"},
        {"range":{"start":{"line":14,"character":15},"end":{"line":14,"character":17}},"severity":2,"code":"W001",
         "source":"velora","message":"Espaço em branco no final da linha"}])j";
const char* const kExpected3 = R"j({
        "contents": {"kind": "markdown", "value": "```velora\nfn total(item: Item, vezes: int) -> float\n```"},
        "range": {"start": {"line": 19, "character": 10}, "end": {"line": 19, "character": 15}}})j";
const char* const kExpected4 = R"j({
        "signatures": [{"label": "fn total(item: Item, vezes: int) -> float",
                        "parameters": [{"label": "item: Item"}, {"label": "vezes: int"}]}],
        "activeSignature": 0, "activeParameter": 1})j";
// Completion after "item." lists Item's fields with kind 5 and their types as detail.
const char* const kExpected5 = R"j({"isIncomplete": false, "items": [
        {"label": "nome", "kind": 5, "detail": "string"}, {"label": "preco", "kind": 5, "detail": "float"}]})j";
// Expected first eight names inside the while body: the locals in scope, then top-level
// declarations and the imported module. Only these eight are compared; any items after them are
// not checked.
const char* const kExpected6 = R"j([
        {"label": "item", "kind": 6, "detail": "Item"}, {"label": "vezes", "kind": 6, "detail": "int"},
        {"label": "soma", "kind": 6, "detail": "float"}, {"label": "i", "kind": 6, "detail": "int"},
        {"label": "Item", "kind": 22, "detail": "struct"},
        {"label": "total", "kind": 3, "detail": "fn total(item: Item, vezes: int) -> float"},
        {"label": "main", "kind": 3, "detail": "fn main()"},
        {"label": "contas", "kind": 9, "detail": "import app.contas"}])j";
// Expected document symbols: the struct with its fields as children, then both functions, with
// lines counted from zero.
const char* const kExpected7 = R"j([
        {"name": "Item", "kind": 23, "detail": "struct",
         "range": {"start": {"line": 2, "character": 0}, "end": {"line": 5, "character": 1}},
         "selectionRange": {"start": {"line": 2, "character": 7}, "end": {"line": 2, "character": 11}},
         "children": [
            {"name": "nome", "kind": 8, "detail": "string",
             "range": {"start": {"line": 3, "character": 4}, "end": {"line": 3, "character": 8}},
             "selectionRange": {"start": {"line": 3, "character": 4}, "end": {"line": 3, "character": 8}}},
            {"name": "preco", "kind": 8, "detail": "float",
             "range": {"start": {"line": 4, "character": 4}, "end": {"line": 4, "character": 9}},
             "selectionRange": {"start": {"line": 4, "character": 4}, "end": {"line": 4, "character": 9}}}]},
        {"name": "total", "kind": 12, "detail": "(item: Item, vezes: int) -> float",
         "range": {"start": {"line": 7, "character": 0}, "end": {"line": 15, "character": 1}},
         "selectionRange": {"start": {"line": 7, "character": 3}, "end": {"line": 7, "character": 8}}},
        {"name": "main", "kind": 12, "detail": "()",
         "range": {"start": {"line": 17, "character": 0}, "end": {"line": 20, "character": 1}},
         "selectionRange": {"start": {"line": 17, "character": 3}, "end": {"line": 17, "character": 7}}}])j";
const char* const kExpected8 = R"j([{"range": {"start": {"line": 3, "character": 0}, "end": {"line": 4, "character": 0}},
                               "newText": "    return x * 2\n"}])j";
// An oversized message has no readable id, so the error answers with id null.
const char* const kExpected9 = R"j({"jsonrpc":"2.0","id":null,"error":{"code":-32700,
                                              "message":"mensagem grande demais (limite de 64 MiB)"}})j";

class LspConversation : public ::testing::Test {
protected:
    // A project "loja" whose main file imports the module under src/contas; URIs are built from
    // the real paths so the server maps them onto disk.
    void SetUp() override {
        clitest::writeTree(temp_.path(), {{"loja/velora.toml", "target = \"basic\"\n"},
                                          {"loja/main.vel", kMain},
                                          {"loja/src/contas/contas.vel", kContas}});
        root_ = temp_.path() + "/loja";
        mainUri_ = lsp::uriOfPath(root_ + "/main.vel");
        contasUri_ = lsp::uriOfPath(root_ + "/src/contas/contas.vel");
    }

    // Positions are zero-based lines and UTF-16 columns, matching the "utf-16" encoding the server
    // announces.
    static json range(int l1, int c1, int l2, int c2) {
        return {{"start", {{"line", l1}, {"character", c1}}}, {"end", {{"line", l2}, {"character", c2}}}};
    }
    static json at(const std::string& uri, int line, int character) {
        return {{"textDocument", {{"uri", uri}}}, {"position", {{"line", line}, {"character", character}}}};
    }
    // Every diagnostic built this way is an error (severity 1) with code E003; the W001 warning is
    // only in kExpected2.
    static json diagnostic(const json& where, const std::string& message) {
        return {{"range", where}, {"severity", 1}, {"code", "E003"}, {"source", "velora"}, {"message", message}};
    }
    static json published(const std::string& uri, const json& diagnostics) {
        return {{"jsonrpc", "2.0"},
                {"method", "textDocument/publishDiagnostics"},
                {"params", {{"uri", uri}, {"diagnostics", diagnostics}}}};
    }

    // Reads notifications until the diagnostics of `uri` are `diagnostics`: an analysis
    // may run between two changes and publish a state on the way.
    static void awaitDiagnostics(LspSession& session, const std::string& uri, const json& diagnostics) {
        // After 50 notifications without a match, or when reading throws, the test fails with the
        // last message seen next to the wanted one.
        json last;
        try {
            for (int i = 0; i < 50; ++i) {
                last = session.notification();
                if (last == published(uri, diagnostics)) return;
            }
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        ADD_FAILURE() << "last: " << last.dump() << "\nwanted: " << published(uri, diagnostics).dump();
    }

    // The rootUri points at the project, so imports such as app.contas resolve against it.
    void initialize(LspSession& session) {
        const json answer = session.request("initialize", {{"processId", nullptr},
                                                           {"rootUri", lsp::uriOfPath(root_)},
                                                           {"capabilities", json::object()}});
        ASSERT_TRUE(answer.contains("result")) << answer.dump();
        session.notify("initialized", json::object());
    }
    void open(LspSession& session, const std::string& uri, const std::string& text) {
        session.notify("textDocument/didOpen",
                       {{"textDocument", {{"uri", uri}, {"languageId", "velora"}, {"version", 1}, {"text", text}}}});
    }
    // Sends a single ranged replacement; `version` must increase with each change of a document.
    void change(LspSession& session, const std::string& uri, int version, const json& where, const std::string& text) {
        session.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", version}}},
                                                  {"contentChanges", json::array({{{"range", where}, {"text", text}}})}});
    }

    support::TempDir temp_{"velora-lsp-"};
    std::string root_;
    std::string mainUri_;
    std::string contasUri_;
};

// The session numbers its requests from 1: hover, initialize, velora/nada, bad hover and second
// initialize take ids 1 to 5, so shutdown is expected with id 6. Raw frames do not use these
// numbers.
TEST_F(LspConversation, LifecycleAndProtocolErrors) {
    LspSession session(root_);
    // Any request before initialize is refused with -32002.
    EXPECT_EQ(session.request("textDocument/hover", at(mainUri_, 0, 0)),
              json::parse(R"j({"jsonrpc":"2.0","id":1,"error":{"code":-32002,"message":"servidor não inicializado"}})j"));
    const json answer = session.request("initialize", {{"processId", nullptr}, {"capabilities", json::object()}});
    EXPECT_EQ(answer["result"], json::parse(kExpected1));
    session.notify("initialized", json::object());

    // A frame whose body is cut mid-object cannot be parsed, so it gets -32700 and id null.
    session.sendRaw(lsp::frame("{\"jsonrpc\":\"2.0\",\"id\":7,"));
    EXPECT_EQ(session.next(), json::parse(R"j({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"JSON inválido"}})j"));
    EXPECT_EQ(session.request("velora/nada", json::object())["error"],
              json::parse(R"j({"code":-32601,"message":"método desconhecido: velora/nada"})j"));
    // A textDocument that is a number instead of an object is invalid params, -32602.
    EXPECT_EQ(session.request("textDocument/hover", {{"textDocument", 5}})["error"]["code"], -32602);
    // A second initialize is an invalid request.
    EXPECT_EQ(session.request("initialize", json::object())["error"]["code"], -32600);

    // A request and its cancellation in one write: the request is refused unanswered.
    session.sendRaw(lsp::frame(R"({"jsonrpc":"2.0","id":"lento","method":"textDocument/hover","params":{}})") +
                    lsp::frame(R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":"lento"}})"));
    // The cancellation arrives before the hover is handled, so that hover gets -32800 and no
    // result.
    EXPECT_EQ(session.answer("lento"),
              json::parse(R"j({"jsonrpc":"2.0","id":"lento","error":{"code":-32800,"message":"requisição cancelada"}})j"));

    EXPECT_EQ(session.request("shutdown", nullptr), json::parse(R"j({"jsonrpc":"2.0","id":6,"result":null})j"));
    // After shutdown, every request is refused until exit.
    EXPECT_EQ(session.request("textDocument/hover", at(mainUri_, 0, 0))["error"],
              json::parse(R"j({"code":-32600,"message":"servidor encerrado"})j"));
    session.notify("exit", nullptr);
    // exit after shutdown ends with status 0.
    EXPECT_EQ(session.wait(), 0);
}

TEST_F(LspConversation, ExitWithoutShutdownAndEndOfInputFail) {
    // `lsp` takes no arguments, so --tcp is rejected before any server starts.
    const clitest::Outcome extra = clitest::velora({"lsp", "--tcp"}, root_);
    EXPECT_EQ(extra.status, 1);
    EXPECT_EQ(extra.err, "Velora: argumentos inesperados\n");
    {
        LspSession session(root_);
        initialize(session);
        // exit without a shutdown first ends with status 1.
        session.notify("exit", nullptr);
        EXPECT_EQ(session.wait(), 1);
    }
    {
        LspSession session(root_);
        initialize(session);
        // Closing stdin with no exit message also ends with status 1.
        session.closeInput();
        EXPECT_EQ(session.wait(), 1);
    }
}

// The unsaved text is what is checked; an error in a module shows in the file that
// imports it; fixed errors leave an empty list.
TEST_F(LspConversation, DiagnosticsFollowTheEdits) {
    LspSession session(root_);
    initialize(session);
    open(session, mainUri_, kMain);
    const json argument = diagnostic(range(18, 30, 18, 36),
                                     "tipo incompatível no argumento 2 de Item: esperado float, recebido string");
    EXPECT_EQ(session.notification(), published(mainUri_, json::array({argument})));

    open(session, contasUri_, kContas);
    change(session, contasUri_, 2, range(2, 16, 2, 19), "string");
    EXPECT_EQ(session.notification(),
              published(mainUri_, json::array({argument, diagnostic(range(19, 39, 19, 40),
                                                                     "tipo incompatível no argumento 1 de contas.dobro: "
                                                                     "esperado string, recebido int")})));
    EXPECT_EQ(session.notification(),
              published(contasUri_, json::array({diagnostic(range(3, 11, 3, 12), "operação inválida: string * int")})));

    // "string" is six columns long, so the range 16 to 22 restores "int".
    change(session, contasUri_, 3, range(2, 16, 2, 22), "int");
    // Intermediate analyses may publish states in between, so only the final lists are awaited.
    awaitDiagnostics(session, mainUri_, json::array({argument}));
    awaitDiagnostics(session, contasUri_, json::array());
    // A float in place of "caro" fixes Item's second argument, leaving main with no errors.
    change(session, mainUri_, 2, range(18, 30, 18, 36), "2.5");
    awaitDiagnostics(session, mainUri_, json::array());
    // A syntax error and a layout warning: the parser stops, lint goes on.
    change(session, mainUri_, 3, range(8, 18, 8, 18), " +");
    change(session, mainUri_, 4, range(14, 15, 14, 15), "  ");
    awaitDiagnostics(session, mainUri_, json::parse(kExpected2));
    // Removing both insertions brings back the clean text, so main's list empties.
    change(session, mainUri_, 5, range(8, 18, 8, 20), "");
    change(session, mainUri_, 6, range(14, 15, 14, 17), "");
    awaitDiagnostics(session, mainUri_, json::array());
    // After the final empty list, no further notification may arrive during the wait.
    EXPECT_TRUE(session.quietFor(300));
}

TEST_F(LspConversation, EachRequestAnswersExactly) {
    LspSession session(root_);
    initialize(session);
    std::string fixed = kMain;
    // The six characters of "\"caro\"" become 2.5, so the document starts with no diagnostics.
    fixed.replace(fixed.find("\"caro\""), 6, "2.5");
    open(session, mainUri_, fixed);
    EXPECT_EQ(session.notification(), published(mainUri_, json::array()));
    // value() yields null when "result" is missing, so the comparison that follows fails instead
    // of throwing.
    const auto result = [&](const std::string& method, const json& params) {
        const json answer = session.request(method, params);
        EXPECT_TRUE(answer.contains("result")) << method << " " << answer.dump();
        return answer.value("result", json());
    };

    EXPECT_EQ(result("textDocument/hover", at(mainUri_, 19, 12)), json::parse(kExpected3));
    EXPECT_EQ(result("textDocument/hover", at(mainUri_, 19, 18))["contents"]["value"], "```velora\nlet café: Item\n```");
    EXPECT_EQ(result("textDocument/definition", at(mainUri_, 19, 35)),
              json({{"uri", contasUri_}, {"range", range(2, 7, 2, 12)}}));

    json references = at(mainUri_, 8, 9);
    references["context"] = {{"includeDeclaration", true}};
    EXPECT_EQ(result("textDocument/references", references),
              json::array({{{"uri", mainUri_}, {"range", range(8, 8, 8, 12)}},
                           {{"uri", mainUri_}, {"range", range(11, 8, 11, 12)}},
                           {{"uri", mainUri_}, {"range", range(14, 11, 14, 15)}}}));
    references["context"]["includeDeclaration"] = false;
    EXPECT_EQ(result("textDocument/references", references).size(), 2u);

    EXPECT_EQ(result("textDocument/prepareRename", at(mainUri_, 7, 22)),
              json({{"range", range(7, 21, 7, 26)}, {"placeholder", "vezes"}}));
    // Renaming the struct touches its declaration, the parameter type in total and the constructor
    // call in main.
    json rename = at(mainUri_, 2, 8);
    rename["newName"] = "Produto";
    const auto edit = [](const json& where) { return json({{"range", where}, {"newText", "Produto"}}); };
    EXPECT_EQ(result("textDocument/rename", rename),
              json({{"changes", {{mainUri_, json::array({edit(range(2, 7, 2, 11)), edit(range(7, 15, 7, 19)),
                                                         edit(range(18, 15, 18, 19))})}}}}));
    // Across modules: the declaration and the call through the module's name.
    rename = at(contasUri_, 2, 9);
    rename["newName"] = "triplo";
    EXPECT_EQ(result("textDocument/rename", rename),
              json({{"changes",
                     {{contasUri_, json::array({{{"range", range(2, 7, 2, 12)}, {"newText", "triplo"}}})},
                      {mainUri_, json::array({{{"range", range(19, 33, 19, 38)}, {"newText", "triplo"}}})}}}}));
    // Each refused rename answers -32803 with its own message; row 1, column 0 is the blank line
    // after the import.
    struct Refusal {
        int line, character;
        std::string newName, message;
    };
    for (const Refusal& row : std::vector<Refusal>{
             {19, 6, "mostrar", "funções embutidas não podem ser renomeadas: print"},
             {19, 28, "bancos", "módulos não podem ser renomeados aqui: contas"},
             {8, 9, "1x", "nome inválido: 1x"},
             {8, 9, "while", "nome inválido: while"},
             {1, 0, "x", "nenhum nome para renomear nesta posição"}}) {
        json params = at(mainUri_, row.line, row.character);
        params["newName"] = row.newName;
        EXPECT_EQ(session.request("textDocument/rename", params)["error"],
                  json({{"code", -32803}, {"message", row.message}}))
            << row.newName;
    }

    EXPECT_EQ(result("textDocument/signatureHelp", at(mainUri_, 19, 22)), json::parse(kExpected4));
    EXPECT_EQ(result("textDocument/completion", at(mainUri_, 11, 26)), json::parse(kExpected5));
    // Only the first eight completion items are compared; at least eight must exist.
    const json names = result("textDocument/completion", at(mainUri_, 12, 9))["items"];
    ASSERT_GE(names.size(), 8u);
    const json firstNames = json::parse(kExpected6);
    EXPECT_EQ(json(std::vector<json>(names.begin(), names.begin() + 8)), firstNames);

    EXPECT_EQ(result("textDocument/documentSymbol", {{"textDocument", {{"uri", mainUri_}}}}), json::parse(kExpected7));

    // Reopening contas with the return unindented makes formatting return one edit that indents
    // it.
    open(session, contasUri_, "module contas\n\npub fn dobro(x: int) -> int {\nreturn x * 2\n}\n");
    EXPECT_EQ(result("textDocument/formatting", {{"textDocument", {{"uri", contasUri_}}}, {"options", json::object()}}),
              json::parse(kExpected8));
    // Brackets that do not balance: left alone.
    change(session, contasUri_, 2, range(4, 0, 4, 1), "");
    // With dobro's closing brace removed the brackets no longer balance, so formatting returns no
    // edits.
    EXPECT_EQ(result("textDocument/formatting", {{"textDocument", {{"uri", contasUri_}}}}), json::array());
    // Brackets that balance around a text that does not parse (a return ending in an
    // operator): left alone too, though fmt would indent it.
    change(session, contasUri_, 3, range(4, 0, 4, 0), "}");
    change(session, contasUri_, 4, range(3, 10, 3, 12), "");
    EXPECT_EQ(result("textDocument/formatting", {{"textDocument", {{"uri", contasUri_}}}}), json::array());
}

// Garbage, a message over the size limit, changes to a document never opened, and
// requests with impossible positions: each answered or ignored, and the server goes on.
TEST_F(LspConversation, HostileInputLeavesTheServerAnswering) {
    LspSession session(root_);
    initialize(session);
    // Bytes that do not form a header are a parse error, and reading goes on.
    session.sendRaw("\x01\x02 not a header at all\r\n\r\n");
    EXPECT_EQ(session.next()["error"]["code"], -32700);
    // Only a header announcing one byte over the limit is sent, which is answered with the size
    // error of kExpected9.
    session.sendRaw("Content-Length: " + std::to_string(lsp::kLargestBody + 1) + "\r\n\r\n");
    EXPECT_EQ(session.next(), json::parse(kExpected9));
    // 64 chunks of 1 MiB plus one more byte make 64 MiB + 1 bytes. This equals the announced
    // length if the limit is the 64 MiB the error names, so the server can consume them as that
    // body and read the frames after them afresh.
    const std::string chunk(1 << 20, '{');
    for (int i = 0; i < 64; ++i) session.sendRaw(chunk);
    session.sendRaw("{");
    // An array, a bare string and a message with the wrong jsonrpc version are well-formed JSON
    // but not valid requests, so each gets -32600.
    session.sendRaw(lsp::frame("[1,2]") + lsp::frame("\"texto\"") + lsp::frame(R"({"jsonrpc":"1.0","id":3,"method":"x"})"));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(session.next()["error"]["code"], -32600);

    // A change to a document never opened, and a didOpen with no text, are notifications that get
    // no answer. The test only needs the server to go on.
    change(session, lsp::uriOfPath(root_ + "/nunca.vel"), 2, range(0, 0, 0, 0), "x");
    session.notify("textDocument/didOpen", {{"textDocument", {{"uri", "file:///"}}}});
    open(session, mainUri_, "fn main() {\n    print(\"😀\")\n}\n");
    EXPECT_EQ(session.notification(), published(mainUri_, json::array()));
    // A range with negative and far-out positions must not stop the server; the document symbols
    // below still count 1, the single main.
    change(session, mainUri_, 2, range(-4, 99, 900, -1), "fn main() {}\n");
    // A hover far past the end of the text gives a null result, not an error.
    EXPECT_EQ(session.request("textDocument/hover", at(mainUri_, 1000, 1000))["result"], nullptr);
    EXPECT_EQ(session.request("textDocument/documentSymbol", {{"textDocument", {{"uri", mainUri_}}}})["result"].size(),
              1u);
    // An untitled: URI names no file on disk and is refused as invalid params.
    EXPECT_EQ(session.request("textDocument/definition", at("untitled:1", 0, 0))["error"]["code"], -32602);
    EXPECT_EQ(session.request("shutdown", nullptr)["result"], nullptr);
    session.notify("exit", nullptr);
    EXPECT_EQ(session.wait(), 0);
}

}  // namespace
