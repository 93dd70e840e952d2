/*
 * Answers type questions about a file that may be mid-edit, using an analysis whose type pass
 * reached it. typedProgram picks that analysis. typeOfName finds the nearest typed occurrence of a
 * name at or above a line, and typeOfChain walks record fields on from that type. chainBefore and
 * nameStartBefore read a dotted name backwards from a byte of the text. importsOf and aliasOf read
 * imports line by line, so they still work when the text does not parse.
 */
#include "lsp/scope.h"

#include <algorithm>

#include "lsp/program_index.h"
#include "lsp/tree_text.h"
#include "support/text.h"
#include "support/unicode.h"
#include "support/utf8.h"
#include "syntax/header_patterns.h"

namespace lsp {

using compiler::Node;
using compiler::NodeKind;

const Program* typedProgram(const Project& project, const std::string& path) {
    for (const auto& program : project.programs) {
        const ProgramFile* file = program->file(path);
        // A program counts only if the file's source index is below typedSources, that is, the
        // type pass got to it. Programs are tried in project order.
        if (file != nullptr && file->source && *file->source < program->typedSources) return program.get();
    }
    // Otherwise the analysis kept for this path in lastTyped is used; null when there is none.
    const auto last = project.lastTyped.find(path);
    return last == project.lastTyped.end() ? nullptr : last->second.get();
}

std::optional<RecordRef> recordNamed(const Program& program, std::string_view module, std::string_view name) {
    // Only typed sources and only top-level statements are searched, so a record nested in another
    // is not found; the first match in source order wins.
    for (std::size_t source = 0; source < program.typedSources; ++source) {
        if (program.sources[source].Module != module) continue;
        for (const Node& statement : program.sources[source].Tree.Children) {
            if ((statement.Kind == NodeKind::Struct || statement.Kind == NodeKind::Class) &&
                statement.Value.view() == name) {
                return RecordRef{&statement, source};
            }
        }
    }
    return std::nullopt;
}

namespace {

// The one-based line of a byte of Body.
int lineOfBody(std::string_view body, std::size_t offset) {
    int line = 1;
    for (std::size_t i = 0; i < offset && i < body.size(); ++i) {
        if (body[i] == '\n') ++line;
    }
    return line;
}

// The lines a declaration's text spans.
std::pair<int, int> linesOf(const compiler::Source& source, const Node& node) {
    const std::optional<std::size_t> name = nameOffset(source, node);
    // Without a name offset the declaration is taken to be its first line only.
    if (!name) return {node.Line, node.Line};
    const std::string_view body = source.Body.view();
    const std::size_t end = declarationEnd(body, *name);
    return {node.Line, node.Line + lineOfBody(body.substr(*name), end - *name) - 1};
}

std::string typeWithoutPointer(std::string type) {
    while (!type.empty() && type.front() == '*') type.erase(0, 1);
    // Every leading '*' is stripped, so "**Item" becomes "Item".
    return type;
}

}  // namespace

const Node* statementAround(const Program& program, std::size_t source, int line) {
    const compiler::Source& from = program.sources[source];
    // The first top-level statement whose line span holds the line wins.
    for (const Node& statement : from.Tree.Children) {
        const auto [first, last] = linesOf(from, statement);
        if (line >= first && line <= last) return &statement;
    }
    return nullptr;
}

std::string typeOfName(const Program& program, std::size_t file, std::string_view name, int line) {
    const ProgramFile& at = program.files[file];
    if (!at.source) return {};
    // self names the enclosing top-level class; inside a function or outside any statement it has
    // no type.
    if (name == "self") {
        const Node* around = statementAround(program, *at.source, line);
        if (around != nullptr && around->Kind == NodeKind::Class) return std::string(around->Value.view());
        return {};
    }
    const ProgramIndex& index = indexOf(program);
    // The nearest occurrence above (or on) the line, of a name that has a type.
    const Occurrence* best = nullptr;
    int bestLine = 0;
    for (const Occurrence& occurrence : index.occurrencesIn(file)) {
        if (at.text.compare(occurrence.place.begin, occurrence.place.end - occurrence.place.begin, name) != 0) {
            continue;
        }
        // position() gives a zero-based line, so 1 is added to match the one-based line argument.
        const int occurrenceLine = at.lines().position(occurrence.place.begin).line + 1;
        // Occurrences below the line, and those above the current best, are skipped. One on the
        // same line as the best replaces it, so the last one met on the nearest line is kept.
        if (occurrenceLine > line || (best != nullptr && occurrenceLine < bestLine)) continue;
        best = &occurrence;
        bestLine = occurrenceLine;
    }
    if (best == nullptr) return {};
    // The inferred type of a use is preferred, except for interpolation nodes. After that comes
    // the symbol's declared type from the facts, then the text of its Type child.
    if (best->use != nullptr && best->use->Kind != NodeKind::Interpolation) {
        const auto fact = program.facts.expressions.find(best->use);
        if (fact != program.facts.expressions.end()) return fact->second.type;
    }
    const Symbol& symbol = index.symbol(best->symbol);
    if (symbol.declaration != nullptr) {
        const auto declared = program.facts.declaredTypes.find(symbol.declaration);
        if (declared != program.facts.declaredTypes.end()) return declared->second;
        if (const Node* type = childOfKind(*symbol.declaration, NodeKind::Type)) return typeText(*type);
    }
    return {};
}

std::string typeOfChain(const Program& program, std::size_t file, const std::vector<std::string>& chain, int line) {
    if (chain.empty()) return {};
    std::string type = typeWithoutPointer(typeOfName(program, file, chain.front(), line));
    // Each further name must be a field of the record that the current type names, looked up in
    // the file's own module. A missing record or field gives empty, and the loop stops. With a
    // chain such as p, dono and p typed *Pedido, the result is the type of Pedido's dono field.
    for (std::size_t i = 1; i < chain.size() && !type.empty(); ++i) {
        const std::optional<RecordRef> record = recordNamed(program, program.files[file].module, type);
        if (!record) return {};
        std::string next;
        for (const Node& member : record->node->Children) {
            // If several fields share the name, the last one's type is kept.
            if (member.Kind != NodeKind::Field || member.Value.view() != chain[i]) continue;
            if (const Node* memberType = childOfKind(member, NodeKind::Type)) next = typeText(*memberType);
        }
        type = typeWithoutPointer(next);
    }
    return type;
}

std::size_t nameStartBefore(std::string_view text, std::size_t end) {
    std::size_t start = end;
    // Steps back one UTF-8 character at a time. From start-1 it skips up to three continuation
    // bytes (10xxxxxx) to reach the lead byte, decodes it, and stops at the first character that
    // is not part of an identifier.
    while (start > 0) {
        std::size_t lead = start - 1;
        while (lead > 0 && start - lead < 4 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
        if (!support::isIdentifierPart(support::decodeRune(text, lead).rune)) break;
        start = lead;
    }
    // A name starts with a letter or "_".
    while (start < end && !support::isIdentifierStart(support::decodeRune(text, start).rune)) {
        // Characters that cannot start a name are dropped, so "9ab" starts at "ab". The step is at
        // least 1, so an undecodable byte cannot stall the loop.
        start += static_cast<std::size_t>(std::max(support::decodeRune(text, start).width, 1));
    }
    return start;
}

std::vector<std::string> chainBefore(std::string_view text, std::size_t end) {
    std::vector<std::string> chain;
    for (;;) {
        const std::size_t start = nameStartBefore(text, end);
        // The whole chain is dropped when no name ends here, as for "f().b", where ")" comes
        // before the dot.
        if (start == end) return {};
        chain.insert(chain.begin(), std::string(text.substr(start, end - start)));
        // A chain ends at the first name not preceded by '.'. For "x = a.b" this gives {"a", "b"}.
        if (start == 0 || text[start - 1] != '.') return chain;
        end = start - 1;
    }
}

std::vector<std::string> importsOf(std::string_view text) {
    std::vector<std::string> imports;
    for (std::string_view line : support::split(text, '\n')) {
        // Text after "//" is cut and spaces are trimmed before the line is matched as an import.
        const std::string_view key = support::trimSpace(line.substr(0, line.find("//")));
        if (const auto imported = compiler::matchImportLine(key)) imports.emplace_back(*imported);
    }
    return imports;
}

// With no dot, rfind gives npos and npos+1 wraps to 0, so "http" stays "http"; "app.loja.itens"
// gives "itens".
std::string aliasOf(std::string_view imported) { return std::string(imported.substr(imported.rfind('.') + 1)); }

}  // namespace lsp
