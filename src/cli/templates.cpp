/*
 * Writes the starter projects of `velora new` onto disk. newProject checks the destination name.
 * It hands "api" and "fullstack" to newAPI and newFullstack, and otherwise picks one of three main
 * programs, refusing an unknown template before anything is created. Each generator then creates
 * the destination folder, then its subfolders with support::makeDirs, then the files, whose
 * relative paths writeFiles joins to the destination. The order matters because writeFiles only
 * writes files, so every subfolder must already exist when it runs.
 */
#include "cli/templates.h"

#include <string_view>
#include <utility>
#include <vector>

#include "support/error.h"
#include "support/files.h"
#include "support/quote.h"

namespace cli {
namespace {

using support::joinPath;
using Files = std::vector<std::pair<std::string_view, std::string>>;

// Shared by all five templates as the project's .gitignore.
constexpr std::string_view kGitignore = "build/\n.env\n";

constexpr std::string_view kBasicMain = "fn main() {\n    print(\"Olá, Velora!\")\n}\n";

constexpr std::string_view kBackendMain =
    "import http\n\nfn hello() -> string {\n    return \"Olá, Velora!\"\n}\n\nfn main() {\n"
    "    let server = http.server()\n    server.get(\"/\", hello)\n    server.listen(8080)\n}\n";

constexpr std::string_view kFrontendMain =
    "import web\n\nfn clicked() {\n    web.text(\"Você clicou!\")\n}\n\nfn main() {\n    web.title(\"Velora\")\n"
    "    web.text(\"Olá, Velora!\")\n    web.button(\"Clique aqui\", clicked)\n    web.wait()\n}\n";

constexpr std::string_view kFrontendStyle =
    "body { font-family: system-ui, sans-serif; margin: 2rem; }\nbutton, input { font: inherit; padding: .6rem; }\n";

// The `import app.routes` and `routes.register` here rely on kApiRoutes declaring `module routes`
// with a public `register`, and on newAPI writing it under src/routes; changing one of the three
// means changing the others.
constexpr std::string_view kApiMain =
    "import http\nimport app.routes\nfn main() {\n    let server = http.server()\n    routes.register(server)\n"
    "    server.listenLocal(8080)\n}\n";

// The paths and methods registered at the end are the ones the kApiReadme text describes, so a
// change here should be mirrored there.
constexpr std::string_view kApiRoutes =
    "module routes\n"
    "import http\n"
    "import json\n"
    "fn health(req: http.Request) -> http.Response {\n"
    "    return http.json(200, {\"status\": \"online\"})\n"
    "}\n"
    "fn echo(req: http.Request) -> http.Response {\n"
    "    let data = json.decode(req.body())\n"
    "    if !data.ok {\n"
    "        return http.json(400, {\"error\": \"Objeto JSON invalido\"})\n"
    "    }\n"
    "    return http.json(200, data.value)\n"
    "}\n"
    "fn item(req: http.Request) -> http.Response {\n"
    "    return http.json(200, {\"id\": req.param(\"id\")})\n"
    "}\n"
    "fn remove(req: http.Request) -> http.Response {\n"
    "    return http.text(204, \"\")\n"
    "}\n"
    "pub fn register(server: http.ServerHandle) {\n"
    "    server.route(\"GET\", \"/api/health\", health)\n"
    "    server.post(\"/api/echo\", echo)\n"
    "    server.route(\"GET\", \"/api/items/{id}\", item)\n"
    "    server.put(\"/api/items/{id}\", echo)\n"
    "    server.patch(\"/api/items/{id}\", echo)\n"
    "    server.delete(\"/api/items/{id}\", remove)\n"
    "}\n";

constexpr std::string_view kApiTest =
    "import json\n"
    "fn main() {\n"
    "    assert(json.decode(\"{\\\"name\\\": \\\"Ana\\\"}\").ok, \"JSON valido\")\n"
    "    assert(!json.decode(\"invalid\").ok, \"JSON invalido\")\n"
    "}\n";

// The address in this text repeats the port 8080 passed to listenLocal in kApiMain.
constexpr std::string_view kApiReadme =
    "# API REST Velora\n\nExecute velora check, velora test e velora run.\nServidor local: "
    "http://127.0.0.1:8080/api/health\nPOST /api/echo aceita objeto JSON. GET/PUT/PATCH/DELETE /api/items/{id} "
    "sao demonstracoes sem persistencia. Sem autenticacao por padrao; nao exponha publicamente sem protecao.\n";

// Imports app.backend, which kFullstackRoutes declares as `module backend` and newFullstack writes
// to src/backend/routes.vel; both the backend and the frontend import app.shared for the message
// text.
constexpr std::string_view kFullstackMain =
    "import http\nimport app.backend\nfn main() {\n    let server = http.server()\n    backend.register(server)\n"
    "    server.serveWeb()\n    server.listenLocal(8080)\n}\n";

constexpr std::string_view kFullstackRoutes =
    "module backend\nimport http\nimport app.shared\nfn status(req: http.Request) -> http.Response {\n"
    "    return http.json(200, {\"message\": shared.message()})\n}\npub fn register(server: http.ServerHandle) {\n"
    "    server.route(\"GET\", \"/api/status\", status)\n}\n";

constexpr std::string_view kFullstackShared =
    "module shared\npub fn message() -> string {\n    return \"Velora Full Stack\"\n}\n";

// Fetches "/api/status", the path kFullstackRoutes registers; the body on 200, or a failure text
// otherwise, becomes the "status" state that bindText shows in the "result" paragraph.
constexpr std::string_view kFullstackFrontend =
    "import web\n"
    "import app.shared\n"
    "fn received(status: int, body: string) {\n"
    "    if status == 200 {\n"
    "        web.setState(\"status\", body)\n"
    "    } else {\n"
    "        web.setState(\"status\", f\"Falha: {status}\")\n"
    "    }\n"
    "}\n"
    "fn carregar() {\n"
    "    web.setState(\"status\", \"Carregando...\")\n"
    "    web.fetch(\"/api/status\", received)\n"
    "}\n"
    "fn main() {\n"
    "    web.title(shared.message())\n"
    "    web.heading(\"\", \"title\", shared.message())\n"
    "    web.paragraph(\"\", \"result\", \"\")\n"
    "    web.state(\"status\", \"Pronto\")\n"
    "    web.bindText(\"status\", \"result\")\n"
    "    web.action(\"\", \"load\", \"Consultar API\", carregar)\n"
    "    web.wait()\n"
    "}\n";

constexpr std::string_view kFullstackStyle =
    "body { font: 18px system-ui; max-width: 800px; margin: 4rem auto; padding: 1rem; } button { padding: .8rem; }\n";

// Repeats the port passed to listenLocal in kFullstackMain.
constexpr std::string_view kFullstackReadme = "# Full Stack\nExecute velora run e abra http://127.0.0.1:8080.\n";

// The project name written into velora.toml and README.md: the destination's last
// path component.
std::string projectName(const std::string& destination) { return support::baseName(destination); }

// Creates the destination itself: an existing folder or a missing parent is an error.
void createDestination(const std::string& destination) {
    support::makeDir(destination, 0755);
}

// Writes each (relative path, content) pair under the destination in list order; it creates no
// folders, so every parent, such as src/routes, must already have been made.
void writeFiles(const std::string& destination, const Files& files) {
    for (const auto& [relative, content] : files) support::writeFile(joinPath(destination, relative), content);
}

void checkDestination(const std::string& destination) {
    // Rejects only these three exact names, before anything is created; any other text, with or
    // without separators, is passed on to the file system.
    if (destination.empty() || destination == "." || destination == "..") throw support::Error("nome inválido");
}

}  // namespace

// Example: ("work/hello", "basic") creates work/hello with src, tests and assets. It then writes
// .gitignore, main.vel from kBasicMain, velora.toml naming "hello" with target "basic", and
// README.md headed "# hello".
void newProject(const std::string& destination, const std::string& templateName) {
    checkDestination(destination);
    // api and fullstack have their own layouts and versions, so they leave here before the three
    // simple templates are matched; each repeats checkDestination because it can also be called
    // directly.
    if (templateName == "api") return newAPI(destination);
    if (templateName == "fullstack") return newFullstack(destination);
    std::string_view main;
    if (templateName == "basic") {
        main = kBasicMain;
    } else if (templateName == "backend") {
        main = kBackendMain;
    } else if (templateName == "frontend") {
        main = kFrontendMain;
    } else {
        // Thrown before createDestination, so an unknown template leaves nothing on disk.
        throw support::Error("modelo ainda não implementado: " + templateName);
    }
    createDestination(destination);
    std::vector<std::string_view> folders = {"src", "tests", "assets"};
    // Only the frontend template gets public/, which must exist before its style.css is written.
    if (templateName == "frontend") folders.push_back("public");
    for (std::string_view folder : folders) support::makeDirs(joinPath(destination, folder));
    if (templateName == "frontend") writeFiles(destination, {{"public/style.css", std::string(kFrontendStyle)}});

    const std::string name = projectName(destination);
    // The name goes through support::quote inside velora.toml but is written raw into the README
    // heading; the template name doubles as the build target, and every template built here gets
    // version 6.0.0.
    writeFiles(destination, {
        {".gitignore", std::string(kGitignore)},
        {"main.vel", std::string(main)},
        {"velora.toml", "[project]\nname = " + support::quote(name) + "\nversion = \"6.0.0\"\n\n[build]\ntarget = " +
                            support::quote(templateName) + "\n"},
        {"README.md", "# " + name + "\n\nExecute `velora run`.\n"},
    });
}

void newAPI(const std::string& destination) {
    checkDestination(destination);
    createDestination(destination);
    // makeDirs creates src/routes together with its parent src, so routes.vel can be written below
    // it.
    for (std::string_view folder : {"src/routes", "tests", "assets"}) support::makeDirs(joinPath(destination, folder));
    // This layout fixes version 0.1.0 and target "api" in velora.toml.
    writeFiles(destination, {
        {"main.vel", std::string(kApiMain)},
        {"src/routes/routes.vel", std::string(kApiRoutes)},
        {"tests/json_test.vel", std::string(kApiTest)},
        {".gitignore", std::string(kGitignore)},
        {"README.md", std::string(kApiReadme)},
        {"velora.toml", "[project]\nname = " + support::quote(projectName(destination)) +
                            "\nversion = \"0.1.0\"\n\n[build]\ntarget = \"api\"\n"},
    });
}

void newFullstack(const std::string& destination) {
    checkDestination(destination);
    createDestination(destination);
    // Every folder a file below is written into is listed here; tests and assets stay empty.
    for (std::string_view folder : {"src/frontend", "src/backend", "src/shared", "public", "tests", "assets"}) {
        support::makeDirs(joinPath(destination, folder));
    }
    writeFiles(destination, {
        {"main.vel", std::string(kFullstackMain)},
        {"src/backend/routes.vel", std::string(kFullstackRoutes)},
        {"src/shared/message.vel", std::string(kFullstackShared)},
        {"src/frontend/main.vel", std::string(kFullstackFrontend)},
        {"public/style.css", std::string(kFullstackStyle)},
        {"README.md", std::string(kFullstackReadme)},
        {".gitignore", std::string(kGitignore)},
        {"velora.toml", "[project]\nname = " + support::quote(projectName(destination)) +
                            "\nversion = \"1.0.0\"\n[build]\ntarget = \"fullstack\"\n"},
    });
}

}  // namespace cli
