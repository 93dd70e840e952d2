/*
 * Builds, for each file of a program, a sorted list of name occurrences tied to symbols. The
 * constructor first declares the named nodes of every typed source's tree. It then joins the type
 * pass's uses to those symbols, or to name-keyed symbols for undeclared names, and adds record and
 * enum names written in types. Finally it sorts and dedupes each file's list. byNode_ and byPlace_
 * make one declaration reached twice share one id. The queries read the finished lists, and
 * indexOf builds the index once per program.
 */
#include "lsp/program_index.h"

#include <algorithm>

#include "lsp/tree_text.h"
#include "support/text.h"
#include "support/unicode.h"

namespace lsp {

using compiler::Node;
using compiler::NodeKind;
using compiler::SymbolKind;

namespace {

// True only when the view points into the source's body, so its data pointer minus the body's
// gives a body offset. Views held elsewhere fail.
bool isSlice(const compiler::Source& source, std::string_view text) {
    const std::string_view body = source.Body.view();
    return !body.empty() && text.data() >= body.data() && text.data() + text.size() <= body.data() + body.size();
}

// The line `line` (one-based) of a text and where it starts.
std::pair<std::string_view, std::size_t> lineOf(std::string_view text, int line) {
    std::size_t start = 0;
    for (int n = 1; n < line; ++n) {
        start = text.find('\n', start);
        // A line past the end of the text gives an empty view that starts at the end.
        if (start == std::string_view::npos) return {{}, text.size()};
        ++start;
    }
    // On the last line find returns npos, so substr takes the rest of the text.
    return {text.substr(start, text.find('\n', start) - start), start};
}

// A name ends at the end of the text or before a character that cannot continue an identifier. Any
// non-ASCII byte is tested as U+0080.
bool nameEndsAt(std::string_view text, std::size_t at) {
    return at >= text.size() || !support::isIdentifierPart(static_cast<unsigned char>(text[at]) < 0x80
                                                                ? static_cast<char32_t>(text[at])
                                                                : 0x80);
}

}  // namespace

ProgramIndex::ProgramIndex(const Program& program) : program_(program), files_(program.files.size()) {
    // Only sources below typedSources are walked here, and addUses and addTypeNames keep to the
    // same range.
    for (std::size_t source = 0; source < program.typedSources; ++source) {
        addDeclarations(source, program.sources[source].Tree, "");
    }
    addUses();
    // Records and enums named in types (parameters, results, lets, fields) are no uses
    // of the type pass, but a rename must reach them too. Such names are those of the
    // module's own declarations.
    std::map<std::string, std::map<std::string, std::size_t, std::less<>>> records;
    // The map goes from module to name to symbol id. It holds only records and enums that have a
    // declaration node.
    for (std::size_t id = 0; id < symbols_.size(); ++id) {
        const Symbol& symbol = symbols_[id];
        if ((symbol.kind == SymbolKind::Record || symbol.kind == SymbolKind::Enum) && symbol.declaration != nullptr) {
            // emplace keeps the first id when one module has two such symbols of the same name.
            records[program.sources[symbol.declarationSource].Module].emplace(symbol.name, id);
        }
    }
    for (std::size_t source = 0; source < program.typedSources; ++source) {
        const auto module = records.find(program.sources[source].Module);
        if (module != records.end()) addTypeNames(source, program.sources[source].Tree, module->second);
    }
    // Each file is sorted by begin, with declarations before uses at the same begin. unique then
    // drops repeats of the same place and symbol, such as a generic call line matched twice, and
    // keeps the first one.
    for (auto& occurrences : files_) {
        std::sort(occurrences.begin(), occurrences.end(), [](const Occurrence& a, const Occurrence& b) {
            return a.place.begin != b.place.begin ? a.place.begin < b.place.begin : a.declaration > b.declaration;
        });
        occurrences.erase(std::unique(occurrences.begin(), occurrences.end(),
                                      [](const Occurrence& a, const Occurrence& b) {
                                          return a.place.begin == b.place.begin && a.symbol == b.symbol;
                                      }),
                          occurrences.end());
    }
}

std::optional<Place> ProgramIndex::placeOf(std::size_t source, std::size_t bodyBegin, std::size_t length) const {
    const std::size_t file = program_.fileOfSource[source];
    const ProgramFile& at = program_.files[file];
    // textOffset maps the body offset into the file's text. The end is clamped so a place never
    // runs past the text.
    const std::size_t begin = at.textOffset(program_.sources[source], bodyBegin);
    return Place{file, begin, std::min(begin + length, at.text.size())};
}

void ProgramIndex::add(const Place& place, std::size_t symbol, bool declaration, const Node* use) {
    files_[place.file].push_back({place, symbol, declaration, use});
}

std::size_t ProgramIndex::declare(std::size_t source, const Node& node, SymbolKind kind, const std::string& container) {
    // A node already declared keeps its id, so addDeclarations and symbolFor agree on one symbol
    // per node.
    if (const auto known = byNode_.find(&node); known != byNode_.end()) return known->second;
    const compiler::Source& from = program_.sources[source];
    const std::optional<std::string_view> name = nameSlice(from, node);
    std::optional<Place> place;
    // Without a name slice there is no place. The symbol still exists, named by declaredName, but
    // has no occurrence and no byPlace_ entry.
    if (name) place = placeOf(source, static_cast<std::size_t>(name->data() - from.Body.data()), name->size());
    // Copies of a generic function's body (one per specialisation) declare their
    // locals at the same places: one symbol each.
    if (place) {
        if (const auto known = byPlace_.find({place->file, place->begin}); known != byPlace_.end()) {
            byNode_[&node] = known->second;
            return known->second;
        }
    }
    const std::size_t id = symbols_.size();
    symbols_.push_back({kind, std::string(name ? *name : compiler::declaredName(node)), &node, source, place, container});
    byNode_[&node] = id;
    if (place) {
        byPlace_[{place->file, place->begin}] = id;
        // The declaration itself becomes an occurrence flagged as one.
        add(*place, id, true, nullptr);
    }
    return id;
}

void ProgramIndex::addDeclarations(std::size_t source, const Node& node, const std::string& container) {
    for (const Node& child : node.Children) {
        std::optional<SymbolKind> kind;
        switch (child.Kind) {
            case NodeKind::Fn: kind = SymbolKind::Function; break;
            case NodeKind::Method: kind = SymbolKind::Method; break;
            case NodeKind::Struct:
            case NodeKind::Class: kind = SymbolKind::Record; break;
            case NodeKind::Field: kind = SymbolKind::Field; break;
            case NodeKind::Enum: kind = SymbolKind::Enum; break;
            case NodeKind::Variant: kind = SymbolKind::EnumMember; break;
            // A Const directly under the Program node is a module constant. Any nested one is a
            // local.
            case NodeKind::Const: kind = node.Kind == NodeKind::Program ? SymbolKind::Constant : SymbolKind::Local; break;
            case NodeKind::Let:
            case NodeKind::For: kind = SymbolKind::Local; break;
            case NodeKind::Param: kind = SymbolKind::Parameter; break;
            default: break;
        }
        if (kind) declare(source, child, *kind, container);
        // Records and enums pass their own name down as the container of the fields, methods and
        // variants inside them. Other nodes pass their container on unchanged.
        const bool holder = child.Kind == NodeKind::Struct || child.Kind == NodeKind::Class || child.Kind == NodeKind::Enum;
        addDeclarations(source, child, holder ? std::string(compiler::declaredName(child)) : container);
    }
}

std::size_t ProgramIndex::symbolFor(const compiler::NameUse& use) {
    if (use.declaration == nullptr) {
        // Undeclared names are keyed by the kind's number and the name, so every use of one
        // builtin shares a symbol while equal names of different kinds stay apart.
        const std::string key = std::to_string(static_cast<int>(use.kind)) + ":" + std::string(use.name);
        if (const auto known = byName_.find(key); known != byName_.end()) return known->second;
        const std::size_t id = symbols_.size();
        symbols_.push_back({use.kind, std::string(use.name), nullptr, use.useSource, std::nullopt, ""});
        byName_[key] = id;
        return id;
    }
    const Node* declaration = use.declaration;
    const std::size_t source = use.declarationSource;
    if (const auto known = byNode_.find(declaration); known != byNode_.end()) return known->second;
    // A declaration not met while walking the typed trees is declared here with the use's kind and
    // no container.
    return declare(source, *declaration, use.kind, "");
}

void ProgramIndex::addUses() {
    for (const compiler::NameUse& use : program_.facts.uses) {
        // Uses in untyped sources and uses without a node are skipped.
        if (use.useSource >= program_.typedSources || use.use == nullptr) continue;
        const compiler::Source& source = program_.sources[use.useSource];
        const std::size_t symbol = symbolFor(use);
        const std::string_view body = source.Body.view();
        if (use.kind == SymbolKind::EnumMember && use.use->Kind == NodeKind::EnumValue) {
            // Enum.Member became one node named after the enum: the member follows its
            // name and a dot.
            const std::string_view enumName = use.use->Value.view();
            if (!isSlice(source, enumName)) continue;
            // The scan skips blanks, a dot and blanks again, then requires the member name. For
            // example, "Color . Red" places member "Red" after the dot.
            std::size_t at = static_cast<std::size_t>(enumName.data() - body.data()) + enumName.size();
            while (at < body.size() && (body[at] == ' ' || body[at] == '\t')) ++at;
            if (at >= body.size() || body[at] != '.') continue;
            ++at;
            while (at < body.size() && (body[at] == ' ' || body[at] == '\t')) ++at;
            // nameEndsAt stops "Red" from matching the start of a longer name such as "Reddish".
            if (body.substr(at, use.name.size()) != use.name || !nameEndsAt(body, at + use.name.size())) continue;
            if (auto place = placeOf(use.useSource, at, use.name.size())) add(*place, symbol, false, use.use);
            continue;
        }
        // Most uses take this path: the name view lies inside the body and gives its place
        // directly.
        if (isSlice(source, use.name)) {
            const auto begin = static_cast<std::size_t>(use.name.data() - body.data());
            if (auto place = placeOf(use.useSource, begin, use.name.size())) add(*place, symbol, false, use.use);
            continue;
        }
        // A call of a specialised generic function, f[int](...): its name is found on
        // the call's line, before its "[".
        const Symbol& named = symbols_[symbol];
        // Otherwise only named functions are searched for on their line.
        if (named.kind != SymbolKind::Function || named.name.empty()) continue;
        // The node's Line is one-based, which is what lineOf takes.
        const auto [line, lineStart] = lineOf(body, use.use->Line);
        for (std::size_t at = line.find(named.name); at != std::string_view::npos;
             at = line.find(named.name, at + 1)) {
            std::size_t after = at + named.name.size();
            // A match must not follow an identifier character, and after optional spaces (tabs are
            // not skipped) it must be followed by "[". Every such match on the line is added.
            const bool startsName = at == 0 || !support::isIdentifierPart(static_cast<unsigned char>(line[at - 1]) < 0x80
                                                                              ? static_cast<char32_t>(line[at - 1])
                                                                              : 0x80);
            while (after < line.size() && line[after] == ' ') ++after;
            if (!startsName || after >= line.size() || line[after] != '[') continue;
            if (auto place = placeOf(use.useSource, lineStart + at, named.name.size())) {
                add(*place, symbol, false, use.use);
            }
        }
    }
}

void ProgramIndex::addTypeNames(std::size_t source, const Node& node,
                                const std::map<std::string, std::size_t, std::less<>>& records) {
    const compiler::Source& from = program_.sources[source];
    for (const Node& child : node.Children) {
        // A Type node counts only when its whole text is a body slice equal to the name of one of
        // the module's records or enums.
        if (child.Kind == NodeKind::Type && isSlice(from, child.Value.view())) {
            const auto record = records.find(child.Value.view());
            if (record != records.end()) {
                const auto begin = static_cast<std::size_t>(child.Value.data() - from.Body.data());
                // Type names are added as uses with no node.
                if (auto place = placeOf(source, begin, child.Value.size())) add(*place, record->second, false, nullptr);
            }
        }
        addTypeNames(source, child, records);
    }
}

const Occurrence* ProgramIndex::at(std::size_t file, std::size_t offset) const {
    if (file >= files_.size()) return nullptr;
    const std::vector<Occurrence>& occurrences = files_[file];
    const Occurrence* touching = nullptr;
    // upper_bound gives the first occurrence that starts after the offset. Walking back then sees
    // the ones that start at or before it.
    auto it = std::upper_bound(occurrences.begin(), occurrences.end(), offset,
                               [](std::size_t value, const Occurrence& o) { return value < o.place.begin; });
    while (it != occurrences.begin()) {
        --it;
        // An occurrence strictly containing the offset wins at once.
        if (offset < it->place.end) return &*it;
        // Otherwise the nearest one ending exactly at the offset is kept, so a cursor just after a
        // name still finds it.
        if (offset == it->place.end && touching == nullptr) touching = &*it;
        // Once an occurrence ends 256 bytes before the offset, the search stops.
        if (it->place.end + 256 < offset) break;  // names are short: nothing further back reaches here
    }
    return touching;
}

// Scans every file in order, so results come by file and then by place.
std::vector<const Occurrence*> ProgramIndex::occurrences(std::size_t symbol) const {
    std::vector<const Occurrence*> found;
    for (const auto& occurrences : files_) {
        for (const Occurrence& occurrence : occurrences) {
            if (occurrence.symbol == symbol) found.push_back(&occurrence);
        }
    }
    return found;
}

std::optional<std::size_t> ProgramIndex::declaredAt(std::size_t file, std::size_t begin) const {
    const auto found = byPlace_.find({file, begin});
    if (found == byPlace_.end()) return std::nullopt;
    return found->second;
}

const ProgramIndex& indexOf(const Program& program) {
    // The index is built on the first call and reused by later ones.
    if (!program.index) program.index = std::make_unique<ProgramIndex>(program);
    return *program.index;
}

}  // namespace lsp
