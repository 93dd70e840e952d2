// The parser and the JSON form of its tree on arbitrary bytes: a syntax error is a
// support::Error, anything else (crash, leak, undefined behaviour) is a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/error.h"
#include "syntax/node.h"
#include "syntax/parser.h"
#include "syntax/tree_arena.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Trees of one input are dropped with it: the fuzzer runs millions of inputs.
    compiler::TreeArena arena;
    const compiler::TreeArenaScope scope(arena);
    try {
        const compiler::Node tree = compiler::Parse(text);
        (void)compiler::treeJson(tree);
    } catch (const support::Error&) {
    }
    return 0;
}
