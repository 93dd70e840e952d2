// Reading one source file: byte-order mark, line ends, header lines, parse, exports.
#include "syntax/source.h"

#include <algorithm>

#include "support/error.h"
#include "support/files.h"
#include "support/text.h"
#include "support/unicode.h"
#include "support/utf8.h"
#include "syntax/header_patterns.h"
#include "syntax/parser.h"
#include "syntax/token.h"

namespace compiler {
namespace {

std::string withUnixLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (;;) {
        const std::size_t crlf = text.find("\r\n");
        if (crlf == std::string_view::npos) break;
        out.append(text.substr(0, crlf));
        text.remove_prefix(crlf + 1);  // keeps the "\n"
    }
    out.append(text);
    return out;
}

// Whether a line is code and nothing else, told from its first character that is not
// an ASCII space: an ASCII character that can start neither a comment nor a module or
// import header. Every other line takes the full check below.
bool isPlainCode(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i == line.size()) return false;
    const auto c = static_cast<unsigned char>(line[i]);
    return c < 0x80 && c > ' ' && c != '/' && c != 'm' && c != 'i';
}

[[noreturn]] void failAtLine(const std::string& path, std::size_t line, std::string_view message) {
    throw support::Error(path + ":" + std::to_string(line) + ": " + std::string(message));
}

SourceOverlay& sourceOverlay() {
    static SourceOverlay overlay;
    return overlay;
}

}  // namespace

void setSourceOverlay(SourceOverlay overlay) { sourceOverlay() = std::move(overlay); }

std::string exportedName(std::string_view name) {
    if (name.empty()) return std::string();
    const support::DecodedRune first = support::decodeRune(name);
    std::string out;
    support::appendRune(out, support::toUpper(first.rune));
    out += name.substr(static_cast<std::size_t>(first.width));
    return out;
}

Source Read(const std::string& path, std::string_view expected) {
    Source source;
    source.Path = path;
    source.Module = "main";
    bool moduleSeen = false;
    {
        const std::string* overlaid = sourceOverlay() ? sourceOverlay()(path) : nullptr;
        const std::string file = overlaid != nullptr ? std::string() : support::readRegularFile(path);
        std::string_view content = support::withoutByteOrderMark(overlaid != nullptr ? *overlaid : file);
        std::string normalized;
        if (content.find("\r\n") != std::string_view::npos) {
            normalized = withUnixLineEnds(content);
            content = normalized;
        }

        if (content.size() > kLongestSource) throw support::Error(path + ":" + std::string(kSourceTooLong));

        // Body goes straight into the tree arena, where the tree's texts will point;
        // it is never longer than the text. Header lines are left empty in Body, so
        // every line keeps its number.
        char* const body = static_cast<char*>(treeArena().allocate(content.size() + 1));
        std::size_t bodySize = 0;
        const auto append = [&](std::string_view piece) {
            piece.copy(body + bodySize, piece.size());
            bodySize += piece.size();
        };
        bool codeSeen = false;
        std::size_t number = 0;
        for (std::size_t start = 0; start <= content.size();) {
            const std::size_t newline = std::min(content.find('\n', start), content.size());
            const std::string_view line = content.substr(start, newline - start);
            start = newline + 1;
            if (number++ > 0) append("\n");
            if (isPlainCode(line)) {
                codeSeen = true;
                append(line);
                continue;
            }
            const std::string_view key = support::trimSpace(line.substr(0, line.find("//")));
            if (key.empty()) {
                // Blank lines and comments are neither code nor headers.
            } else if (const auto name = matchModuleHeader(key)) {
                if (codeSeen || moduleSeen || *name != expected) {
                    failAtLine(path, number, "módulo esperado: " + std::string(expected));
                }
                moduleSeen = true;
                continue;
            } else if (const auto imported = matchImportLine(key)) {
                if (codeSeen) failAtLine(path, number, "importações devem vir antes do código");
                source.Imports.emplace_back(*imported);
                continue;
            } else {
                codeSeen = true;
            }
            append(line);
        }
        source.Body = Text::borrow(std::string_view(body, bodySize));
    }

    if (expected != "main" && !moduleSeen) {
        throw support::Error(path + ": declare module " + std::string(expected));
    }
    try {
        source.Tree = ParseKept(source.Body);
    } catch (const support::Error& e) {
        support::rethrowWithPrefix(path + ":", e);
    }
    for (const Node& node : source.Tree.Children) {
        if (node.Kind != NodeKind::Fn || !support::hasPrefix(node.Value, "pub ")) continue;
        const std::string name(node.Value.substr(4));
        source.Exports[name] = exportedName(name);
    }
    return source;
}

void AST(const std::string& path, const std::function<void(std::string_view)>& sink) {
    writeTreeJson(Read(path, "main").Tree, sink);
}

}  // namespace compiler
