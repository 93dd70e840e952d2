// The lexer and the formatter on arbitrary bytes. Either may reject the text with
// support::Error; neither may crash, leak or hit undefined behaviour, and a token list
// always ends with "<EOF>" and holds slices of the text in order of position.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "support/error.h"
#include "syntax/formatter.h"
#include "syntax/token.h"

namespace {

[[noreturn]] void violated(const char* what) {
    std::fprintf(stderr, "fuzz_lex_format: %s\n", what);
    __builtin_trap();
}

void checkTokens(std::string_view text, const compiler::TokenList& tokens) {
    if (tokens.empty() || tokens.back().Text != "<EOF>") violated("token list without <EOF>");
    const char* last = text.data();
    int lastLine = 1;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        const compiler::Token& token = tokens[i];
        if (token.Text.empty()) violated("empty token");
        if (token.Text.data() < last || token.Text.data() + token.Text.size() > text.data() + text.size()) {
            violated("token outside the text or out of order");
        }
        if (token.Line < lastLine || token.Column < 1) violated("token position goes back");
        last = token.Text.data() + token.Text.size();
        lastLine = token.Line;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const compiler::TokenList tokens = compiler::lex(text);
        checkTokens(text, tokens);
        (void)compiler::tokensJson(tokens);
    } catch (const support::Error&) {
    }
    try {
        (void)compiler::FormatIndent(text);
    } catch (const support::Error&) {
    }
    return 0;
}
