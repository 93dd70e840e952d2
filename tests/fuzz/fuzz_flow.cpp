// The flow module's operations on arbitrary JSON text. Anything ReadJSON accepts:
// - its text settles: writing, reading and writing again gives the same bytes,
//   compact and indented, and both forms read to the same module;
// - Verify judges the copy read back from the text as it judges the module;
// and for a module that passes Verify:
// - a module Optimize returns without error passes Verify;
// - the Go text of the module and of the optimized module can be generated.
// Rejected input must be an error value: crashes, leaks, undefined behaviour and
// hangs are faults.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "flow/emit_go.h"
#include "flow/flow.h"

namespace {

[[noreturn]] void violated(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz_flow: %s %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    __builtin_trap();
}

// The text of `module` read back and written again; returns the module read.
flow::Module settledCopy(const flow::Module& module, bool indent) {
    const std::string text = flow::WriteJSON(module, indent);
    auto [copy, error] = flow::ReadJSON(text);
    if (!error.empty()) violated("ReadJSON rejects the text of WriteJSON:", error);
    if (flow::WriteJSON(copy, indent) != text) violated("writing what was read changes the text:", text);
    return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto [module, readError] = flow::ReadJSON(text);
    if (!readError.empty()) return 0;

    const flow::Module compact = settledCopy(module, false);
    if (!(settledCopy(module, true) == compact)) violated("the indented and compact texts read differently");

    const flow::Error verifyError = flow::Verify(module);
    if (flow::Verify(compact) != verifyError) violated("Verify judges the copy differently:", verifyError);
    if (!verifyError.empty()) return 0;

    (void)flow::emitGoUnformatted(module);
    const auto [optimized, optimizeError] = flow::Optimize(module);
    if (!optimizeError.empty()) return 0;
    if (const flow::Error error = flow::Verify(optimized); !error.empty()) {
        violated("the optimized module fails Verify:", error);
    }
    (void)flow::emitGoUnformatted(optimized);
    return 0;
}
