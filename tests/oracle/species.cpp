/*
 * Reduces a compiler message to a shape free of the program's identifiers, so disagreements with
 * the same cause fall into one kind. messageShape takes the first non-blank line that does not
 * start with "#" and strips its file position through withoutPosition. It collects every Word
 * token from the sources that lex. It then rewrites the line word by word, replacing those names
 * and any numbers with "_".
 */
#include "oracle/species.h"

#include <set>

#include "oracle/source_tokens.h"
#include "support/text.h"

namespace oracle {
namespace {

bool isWordByte(unsigned char c) {
    return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80;
}

// "path.vel:3:5: E003 text" and "path.vel:3: text" without the path and position.
std::string_view withoutPosition(std::string_view line) {
    for (std::string_view marker : {std::string_view(".vel:"), std::string_view(".go:")}) {
        const std::size_t at = line.find(marker);
        if (at == std::string_view::npos) continue;
        // The search for ": " starts at the marker's own colon, so "a.vel:3:5: E003 x" loses
        // everything through "5: ", and "a.go:3: x" leaves "x". Only the first marker that is
        // found is used.
        const std::size_t colon = line.find(": ", at + marker.size() - 1);
        if (colon != std::string_view::npos) line.remove_prefix(colon + 2);
        break;
    }
    if (support::hasPrefix(line, "E003 ")) line.remove_prefix(5);
    return line;
}

}  // namespace

std::string messageShape(std::string_view messages, const std::vector<std::string_view>& sources) {
    std::string_view first;
    for (std::string_view line : support::split(messages, '\n')) {
        // Lines starting with "#" are skipped, since go build prints a "# package" header before
        // its errors.
        if (!support::trimSpace(line).empty() && !support::hasPrefix(line, "#")) {
            first = line;
            break;
        }
    }
    first = withoutPosition(first);
    std::set<std::string_view, std::less<>> names;
    for (std::string_view source : sources) {
        // Sources that fail to lex contribute no names.
        if (const std::optional<SourceTokens> tokens = SourceTokens::of(source)) {
            for (const Tok& t : tokens->tokens()) {
                if (t.kind == Kind::Word) names.insert(t.text);
            }
        }
    }
    // Type names, and the words of velora's own messages that a program may also use as
    // names, stay.
    for (std::string_view kept : {"int", "float", "string", "bool", "any", "valor", "valores", "tipo", "nome",
                                  "função", "argumento", "argumentos", "método", "campo", "chave", "índice",
                                  "condição", "retorno", "recebido", "esperado", "de", "do", "da", "no", "e"}) {
        // Erasing from the set, not from the message, keeps these words as written even when a
        // program uses one as a name. For example, "int" stays, while a variable named contador
        // becomes "_".
        names.erase(kept);
    }
    std::string shape;
    for (std::size_t i = 0; i < first.size();) {
        if (!isWordByte(static_cast<unsigned char>(first[i]))) {
            shape += first[i++];
            continue;
        }
        std::size_t j = i;
        while (j < first.size() && isWordByte(static_cast<unsigned char>(first[j]))) ++j;
        const std::string_view word = first.substr(i, j - i);
        // A word whose first byte is a digit is a number, so "3" and "42" both become "_"; the
        // word is taken whole, so "1e5" is replaced as one unit.
        const bool number = word.front() >= '0' && word.front() <= '9';
        shape += number || names.count(word) != 0 ? std::string_view("_") : word;
        i = j;
    }
    return shape;
}

}  // namespace oracle
