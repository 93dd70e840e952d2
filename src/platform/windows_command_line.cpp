/*
 * Converts between a list of argument strings and the single command-line string a Windows program
 * receives, using the C runtime's backslash-and-quote rules. quoteWindowsArgument escapes one
 * word, and windowsCommandLine joins the quoted words with single spaces. splitWindowsCommandLine
 * parses a line back into words by the same rules. utf16Length counts the UTF-16 units a UTF-8
 * string needs.
 */
#include "platform/windows_command_line.h"

#include "support/utf8.h"

namespace platform {

std::string quoteWindowsArgument(std::string_view argument) {
    if (argument.empty()) return "\"\"";
    const bool hasSpace = argument.find_first_of(" \t") != std::string_view::npos;
    const bool hasEscape = argument.find_first_of("\"\\") != std::string_view::npos;
    if (!hasSpace && !hasEscape) return std::string(argument);
    std::string out;
    out.reserve(argument.size() + 2);
    if (hasSpace) out += '"';
    std::size_t slashes = 0;  // backslashes just before the current character
    for (const char c : argument) {
        if (c == '\\') {
            ++slashes;
        } else {
            // Adding slashes+1 backslashes to the ones already copied leaves 2n+1 before the
            // quote, which the split reads as n backslashes and a literal quote. For example, a\"b
            // becomes a\\\"b.
            if (c == '"') out.append(slashes + 1, '\\');
            slashes = 0;
        }
        out += c;
    }
    if (hasSpace) {
        // Before the closing quote, backslashes at the end must be doubled too.
        out.append(slashes, '\\');
        out += '"';
    }
    return out;
}

std::string windowsCommandLine(std::span<const std::string> words) {
    std::string line;
    for (const std::string& word : words) {
        if (!line.empty()) line += ' ';
        line += quoteWindowsArgument(word);
    }
    return line;
}

std::vector<std::string> splitWindowsCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        bool quoted = false;
        std::size_t slashes = 0;
        for (; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '\\') {
                ++slashes;
                continue;
            }
            if (c == '"') {
                // Four backslashes and a quote give two backslashes and switch quoting on or off.
                // Three backslashes and a quote give one backslash and a literal quote.
                word.append(slashes / 2, '\\');
                if (slashes % 2 == 1) {
                    word += '"';
                } else {
                    // Inside a quoted part, "" adds one literal quote, and quoted still flips
                    // below, so the part closes. For example, "a""b" reads as a"b.
                    if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                        word += '"';
                        ++i;
                    }
                    quoted = !quoted;
                }
                slashes = 0;
                continue;
            }
            if ((c == ' ' || c == '\t') && !quoted) break;
            word.append(slashes, '\\');
            slashes = 0;
            word += c;
        }
        // Backslashes at the very end of the line, with no quote after them, stay literal.
        word.append(slashes, '\\');
        words.push_back(std::move(word));
    }
    return words;
}

std::size_t utf16Length(std::string_view text) noexcept {
    std::size_t units = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const support::DecodedRune decoded = support::decodeRune(text, pos);
        // Runes at or above U+10000 take a surrogate pair and every other rune takes one unit. For
        // example, a four-byte UTF-8 emoji counts 2.
        units += decoded.rune >= 0x10000 ? 2 : 1;
        pos += static_cast<std::size_t>(decoded.width);
    }
    return units;
}

}  // namespace platform
