/*
 * Walks a project folder and reports per-line layout warnings for its .vel files. `Lint` checks
 * that the root is a directory, and `lintFolder` recurses over entries in `listDir` order. For
 * each file, `lintFile` reads and lexes it before `lintText` scans its lines. Every warning is
 * appended to one shared vector, so the output follows walk order and then line order.
 * `warningsJson` serializes that vector afterwards.
 */
#include "syntax/linter.h"

#include <string_view>

#include "support/files.h"
#include "support/path_rules.h"
#include "support/json_writer.h"
#include "support/text.h"
#include "support/utf8.h"
#include "syntax/token.h"

namespace compiler {
namespace {

constexpr std::size_t kMaxLineCharacters = 120;

bool isSkippedFolder(std::string_view name) { return name == "build" || name.front() == '.'; }

// The extension is the part of the name from its last "." on.
bool hasSourceExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // "a.vel" gives ".vel" and matches, while "a.vel.bak" gives ".bak" and a name with no dot
    // fails.
    return dot != std::string_view::npos && name.substr(dot) == ".vel";
}

void lintFile(const std::string& path, const std::string& relativePath, std::vector<Warning>& out) {
    const std::string content = support::readRegularFile(path);
    // The token list is discarded; the call only serves to throw on text that does not lex, which
    // ends the whole walk.
    lex(content);  // only files that lex are linted; the error goes out unchanged
    lintText(content, relativePath, out);
}

// Depth-first in name order; `relative` is the folder's path below the root ("" for it).
void lintFolder(const std::string& folder, const std::string& relative, std::vector<Warning>& out) {
    for (const support::DirEntry& entry : support::listDir(folder)) {
        const std::string path = support::joinPath(folder, entry.name);
        // Direct children of the root keep their bare name; deeper entries are joined with the
        // platform separator, e.g. "src" then "a.vel".
        const std::string relativePath = relative.empty() ? entry.name : relative + support::pathSeparator() + entry.name;
        switch (entry.kind) {
            case support::WalkEntry::Kind::Directory:
                if (!isSkippedFolder(entry.name)) lintFolder(path, relativePath, out);
                break;
            // Symbolic links are neither followed nor linted, even when they point at a .vel file.
            case support::WalkEntry::Kind::Symlink:
                break;
            default:
                if (hasSourceExtension(entry.name)) lintFile(path, relativePath, out);
                break;
        }
    }
}

}  // namespace

void lintText(std::string_view content, const std::string& relativePath, std::vector<Warning>& out) {
    int lineNumber = 0;
    // The counter is incremented before any check, so the first line is reported as 1.
    for (std::string_view line : support::split(content, '\n')) {
        ++lineNumber;
        // The CR of a CRLF ending is dropped first, so CRLF files are not flagged for trailing
        // white space on every line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
            out.push_back({"W001", relativePath, lineNumber, "Espaço em branco no final da linha"});
        }
        // A line of at most 120 bytes cannot hold more than 120 characters.
        if (line.size() > kMaxLineCharacters && support::runeCount(line) > kMaxLineCharacters) {
            // The two checks are independent, so one line can yield W001 followed by W002.
            out.push_back({"W002", relativePath, lineNumber, "Linha maior que 120 caracteres"});
        }
    }
}

std::vector<Warning> Lint(const std::string& root) {
    std::vector<Warning> warnings;
    // A root that is not a directory yields an empty warning list rather than an error.
    if (support::fileKind(root, support::Links::Keep) == support::WalkEntry::Kind::Directory) {
        lintFolder(root, "", warnings);
    }
    return warnings;
}

std::string warningsJson(const std::vector<Warning>& warnings) {
    support::JsonWriter json(/*indent=*/true);
    json.beginArray();
    for (const Warning& warning : warnings) {
        json.beginObject();
        json.key("code");
        json.string(warning.Code);
        json.key("file");
        json.string(warning.File);
        json.key("line");
        json.integer(warning.Line);
        json.key("message");
        json.string(warning.Message);
        json.endObject();
    }
    json.endArray();
    return json.take();
}

}  // namespace compiler
