// Where every name of an analysed program stands and what it names: the type pass's
// uses joined with the declarations of the trees, by place in the files' texts, for
// the requests that move around a program (definition, references, rename, hover).
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lsp/analysis.h"

namespace lsp {

// Bytes [begin, end) of a file of the program (an index into Program::files).
struct Place {
    std::size_t file = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
};

struct Symbol {
    compiler::SymbolKind kind = compiler::SymbolKind::Local;
    std::string name;
    const compiler::Node* declaration = nullptr;  // null for modules, library members, builtins
    std::size_t declarationSource = 0;
    std::optional<Place> declared;  // where its name is declared
    std::string container;          // the record of a field or method, the enum of a member
};

struct Occurrence {
    Place place;
    std::size_t symbol = 0;
    bool declaration = false;
    const compiler::Node* use = nullptr;  // the node of a use (its type is the expression's)
};

class ProgramIndex {
public:
    explicit ProgramIndex(const Program& program);

    // The name at a byte of a file's text; a place just after a name counts as on it.
    const Occurrence* at(std::size_t file, std::size_t offset) const;
    const Symbol& symbol(std::size_t id) const { return symbols_[id]; }
    // Every occurrence of the symbol, by file and place.
    std::vector<const Occurrence*> occurrences(std::size_t symbol) const;
    // The occurrences in one file, by place.
    const std::vector<Occurrence>& occurrencesIn(std::size_t file) const { return files_.at(file); }
    // The symbol declared at a place, if any.
    std::optional<std::size_t> declaredAt(std::size_t file, std::size_t begin) const;

private:
    void addDeclarations(std::size_t source, const compiler::Node& node, const std::string& container);
    void addUses();
    void addTypeNames(std::size_t source, const compiler::Node& node,
                      const std::map<std::string, std::size_t, std::less<>>& records);
    std::optional<Place> placeOf(std::size_t source, std::size_t bodyBegin, std::size_t length) const;
    std::size_t symbolFor(const compiler::NameUse& use);
    std::size_t declare(std::size_t source, const compiler::Node& node, compiler::SymbolKind kind,
                        const std::string& container);
    void add(const Place& place, std::size_t symbol, bool declaration, const compiler::Node* use);

    const Program& program_;
    std::vector<Symbol> symbols_;
    std::map<std::pair<std::size_t, std::size_t>, std::size_t> byPlace_;  // declared (file, begin) -> symbol
    std::map<const compiler::Node*, std::size_t> byNode_;
    std::map<std::string, std::size_t> byName_;  // modules, library members, builtins
    std::vector<std::vector<Occurrence>> files_;  // per file, by place
};

// The index of a program, made on first use and kept with it.
const ProgramIndex& indexOf(const Program& program);

}  // namespace lsp
