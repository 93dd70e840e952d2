// Formatting keeps the meaning of a file and settles in one step:
// - a text that parses still parses after FormatIndent, to the same tree (the
//   formatter only trims and indents lines, so even line numbers stay);
// - FormatIndent of its own output gives the same text back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "support/error.h"
#include "syntax/formatter.h"
#include "syntax/node.h"
#include "syntax/parser.h"
#include "syntax/tree_arena.h"

namespace {

[[noreturn]] void violated(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "fuzz_format_roundtrip: %s %.*s\n", what, static_cast<int>(detail.size()),
                 detail.data());
    __builtin_trap();
}

std::optional<std::string> parsedJson(std::string_view text) {
    try {
        return compiler::treeJson(compiler::Parse(text));
    } catch (const support::Error&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Trees of one input are dropped with it: the fuzzer runs millions of inputs.
    compiler::TreeArena arena;
    const compiler::TreeArenaScope scope(arena);
    const std::optional<std::string> tree = parsedJson(text);

    std::string formatted;
    try {
        formatted = compiler::FormatIndent(text);
    } catch (const support::Error& e) {
        if (tree) violated("a text that parses is rejected by the formatter:", e.text());
        return 0;
    }

    try {
        if (compiler::FormatIndent(formatted) != formatted) violated("formatting is not idempotent");
    } catch (const support::Error& e) {
        violated("the formatter rejects its own output:", e.text());
    }

    if (tree) {
        const std::optional<std::string> again = parsedJson(formatted);
        if (!again) violated("the formatted text no longer parses");
        if (*again != *tree) violated("the formatted text parses to another tree");
    }
    return 0;
}
