#include "gogen/go_names.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "support/text.h"

namespace compiler {
namespace {

// Go's 25 keywords, its predeclared names less len and print, init, and the packages
// the generated file imports, in byte order for the binary search. `_` is told apart
// before the search.
constexpr auto kReserved = std::to_array<std::string_view>({
    "any", "append", "bool", "break", "byte", "cap", "case", "chan", "clear", "close", "comparable", "complex",
    "complex128", "complex64", "const", "continue", "copy", "default", "defer", "delete", "else", "error",
    "fallthrough", "false", "float32", "float64", "fmt", "for", "func", "go", "goto", "if", "imag", "import",
    "init", "int", "int16", "int32", "int64", "int8", "interface", "iota", "make", "map", "max", "min", "new",
    "nil", "package", "panic", "println", "range", "real", "recover", "return", "rune", "select", "string",
    "struct", "switch", "sync", "true", "type", "uint", "uint16", "uint32", "uint64", "uint8", "uintptr", "var",
});
constexpr std::size_t kLongest = 11;  // fallthrough

constexpr bool sortedSet() {
    for (std::size_t i = 1; i < kReserved.size(); ++i) {
        if (!(kReserved[i - 1] < kReserved[i])) return false;
    }
    return true;
}
static_assert(sortedSet());

// For each first letter, the lengths of the reserved words that start with it: most
// names are told apart by these without a search.
constexpr std::array<std::uint16_t, 26> lengthsByFirstLetter() {
    std::array<std::uint16_t, 26> lengths{};
    for (const std::string_view word : kReserved) {
        lengths[static_cast<std::size_t>(word[0] - 'a')] |= static_cast<std::uint16_t>(1u << word.size());
    }
    return lengths;
}
constexpr std::array<std::uint16_t, 26> kLengths = lengthsByFirstLetter();
static_assert(kLongest < 16);

bool isNameByte(char c) noexcept {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool isGoReservedName(std::string_view name) noexcept {
    if (name.empty()) return false;
    const char first = name[0];
    if (first == '_') return name.size() == 1 || support::hasPrefix(name, kGoRenamePrefix);
    if (first < 'a' || first > 'z') return false;
    // The support functions are velAssert and velParallel with a per-file suffix, and
    // every file of a module shares one Go package.
    if (first == 'v' && (support::hasPrefix(name, "velAssert") || support::hasPrefix(name, "velParallel"))) {
        return true;
    }
    if (name.size() > kLongest || (kLengths[static_cast<std::size_t>(first - 'a')] >> name.size() & 1u) == 0) {
        return false;
    }
    return std::binary_search(kReserved.begin(), kReserved.end(), name);
}

std::string withVeloraNames(std::string_view goText) {
    std::string text;
    text.reserve(goText.size());
    std::size_t at = 0;
    while (at < goText.size()) {
        const bool startsName = at == 0 || !isNameByte(goText[at - 1]);
        if (startsName && support::hasPrefix(goText.substr(at), kGoRenamePrefix)) {
            // Drop the prefix once and keep the rest of the name as it is.
            at += kGoRenamePrefix.size();
            while (at < goText.size() && isNameByte(goText[at])) text += goText[at++];
            continue;
        }
        text += goText[at++];
    }
    return text;
}

std::string goModuleFolder(std::string_view key) {
    std::string folder;
    std::size_t start = 0;
    while (start <= key.size()) {
        const std::size_t slash = std::min(key.find('/', start), key.size());
        const std::string_view segment = key.substr(start, slash - start);
        if (!folder.empty()) folder += '/';
        if (segment == "internal") folder += kGoRenamePrefix;
        folder += segment;
        start = slash + 1;
    }
    return folder;
}

}  // namespace compiler
