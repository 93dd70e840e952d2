/*
 * Writes the static files a WebAssembly front end needs into an output folder: Go's wasm_exec.js
 * loader, a copy of the project's public folder, style.css and index.html. wasm_exec.js is written
 * before public is copied, and copyPublic rejects the reserved names. A style.css supplied by
 * public is kept, and index.html is written last.
 */
#include "cli/frontend_assets.h"

#include "gogen/gotool.h"
#include "support/error.h"
#include "support/files.h"

namespace cli {

using support::joinPath;

const char* const kIndexHtml =
    "<!doctype html><html lang=\"pt-BR\"><meta charset=\"utf-8\"><meta name=\"viewport\" "
    "content=\"width=device-width,initial-scale=1\"><title>Velora</title><link rel=\"stylesheet\" "
    "href=\"style.css\"><script src=\"wasm_exec.js\"></script><body><script>const go = new Go(); "
    "WebAssembly.instantiateStreaming(fetch('app.wasm'),go.importObject).then(r=>go.run(r.instance))"
    ".catch(e=>document.body.textContent=e.message);</script></body></html>";

void copyPublic(const std::string& root, const std::string& outputDir) {
    const std::string publicDir = joinPath(root, "public");
    if (!support::exists(publicDir)) return;
    using Kind = support::WalkEntry::Kind;
    for (const support::WalkEntry& entry : support::walkSorted(publicDir)) {
        if (entry.kind == Kind::Symlink) throw support::Error("links simbólicos não suportados em public: " + entry.path);
        // Each entry path starts with publicDir and one separator. Dropping size()+1 characters
        // turns public/css/site.css into css/site.css.
        const std::string relative = entry.path.substr(publicDir.size() + 1);
        // Only these exact relative paths are reserved, so public/sub/index.html is copied like
        // any other file.
        if (relative == "index.html" || relative == "app.wasm" || relative == "wasm_exec.js") {
            throw support::Error("arquivo reservado em public: " + relative);
        }
        const std::string target = joinPath(outputDir, relative);
        if (entry.kind == Kind::Directory) {
            support::makeDirs(target);
        } else if (entry.kind != Kind::File) {
            throw support::Error("arquivo não regular: " + entry.path);
        } else {
            support::writeFile(target, support::readRegularFile(entry.path));
        }
    }
}

void writeFrontendAssets(const std::string& root, const std::string& outputDir) {
    const std::string goroot = compiler::goRoot();
    std::string script;
    // Go toolchains keep the loader under lib/wasm or, in older layouts, misc/wasm. When both
    // reads fail, the second error propagates.
    try {
        script = support::readFile(joinPath(goroot, "lib/wasm/wasm_exec.js"));
    } catch (const support::Error&) {
        script = support::readFile(joinPath(goroot, "misc/wasm/wasm_exec.js"));
    }
    support::writeFile(joinPath(outputDir, "wasm_exec.js"), script);
    copyPublic(root, outputDir);
    const std::string style = joinPath(outputDir, "style.css");
    // The empty file is made only when public gave none, so the stylesheet link in index.html
    // always finds a file.
    if (!support::exists(style)) support::writeFile(style, "");
    support::writeFile(joinPath(outputDir, "index.html"), kIndexHtml);
}

}  // namespace cli
