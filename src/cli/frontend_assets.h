// The web assets written beside app.wasm by a front-end build.
#pragma once

#include <string>

namespace cli {

// The page that loads wasm_exec.js and runs app.wasm.
extern const char* const kIndexHtml;

// Copies the project's public folder into `outputDir` (nothing when it is missing).
// Links, reserved top-level names and anything that is not a file or folder fail.
void copyPublic(const std::string& root, const std::string& outputDir);

// wasm_exec.js of the installed Go toolchain, public/, style.css and index.html.
void writeFrontendAssets(const std::string& root, const std::string& outputDir);

}  // namespace cli
