// backend llvm|native|wasm: the project's flow module turned into LLVM IR or AMD64
// assembly, which clang makes into build/<name>/app.exe or build/wasm/app.wasm.
#pragma once

#include <string>
#include <vector>

namespace cli {

// The whole argument list ("backend" first); prints the output path on success and
// throws support::Error on failure.
void backendCommand(const std::vector<std::string>& args);

}  // namespace cli
