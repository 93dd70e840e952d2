// The words of the language a program cannot use as names, and the names it has
// without declaring them.
#pragma once

#include <array>
#include <string_view>

namespace lsp {

// Keywords, as the lexer and parser tell them from names ("f" starts an f-string).
inline constexpr std::array<std::string_view, 22> kKeywords = {
    "fn",   "pub",   "let",    "const", "if",     "else",     "for",       "in",     "while", "return", "break",
    "continue", "struct", "class", "enum", "interface", "module", "import", "true", "false", "map", "f"};

// Functions every program has: name and signature as the guide writes them.
struct Builtin {
    std::string_view name;
    std::string_view signature;
};
inline constexpr std::array<Builtin, 4> kBuiltins = {{
    {"print", "fn print(valores: ...any)"},
    {"len", "fn len(x: any) -> int"},
    {"assert", "fn assert(ok: bool, mensagem: string)"},
    {"parallel", "fn parallel(funcoes: ...fn())"},
}};

// Type names every program has.
inline constexpr std::array<std::string_view, 7> kTypeNames = {"int", "float", "bool", "string", "any", "Option",
                                                               "Result"};

inline bool isKeyword(std::string_view word) {
    for (std::string_view keyword : kKeywords) {
        if (keyword == word) return true;
    }
    return false;
}

}  // namespace lsp
