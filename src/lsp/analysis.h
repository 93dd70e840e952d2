// One analysis of a program for the language server: every file read from the
// editor's text or the disk, each checked as far as its own mistakes and those of the
// modules it needs allow, and the type pass's facts for the files that reach it. The
// trees live in an arena the analysis owns and drops with it.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/positions.h"
#include "syntax/source.h"
#include "syntax/tree_arena.h"
#include "types/type_facts.h"

namespace lsp {

// A mistake or a warning in one file.
struct Finding {
    int line = 0;    // one-based; 0 when the text gives none (shown on line 1)
    int column = 0;  // one-based, in characters; 0 when not known
    std::string code;  // "E001", "E002", "E003", "E000" for texts without code, "W001", "W002"
    std::string message;
    int severity = 1;  // 1 error, 2 warning
    friend bool operator==(const Finding&, const Finding&) = default;
};

struct ProgramFile {
    std::string path;
    std::string text;    // as analysed: the editor's text of an open document, else the file's
    std::string module;  // "main" for an entry file, else the module key
    std::optional<std::size_t> source;  // its Source, when it was read and parsed
    // Every check that could run on it did: its findings replace what was said of it
    // before. A file left unchecked because a module it needs is broken is not.
    bool checked = false;
    std::vector<Finding> findings;

    // The lines of `text` (made on first use).
    const LineIndex& lines() const;
    // The byte of `text` where a byte of the source's Body stands (Body has the same
    // lines, without byte-order mark and carriage returns).
    std::size_t textOffset(const compiler::Source& of, std::size_t bodyOffset) const;
    // The other way round; nothing for a place outside Body's text.
    std::optional<std::size_t> bodyOffset(const compiler::Source& of, std::size_t textOffset) const;

private:
    mutable std::unique_ptr<LineIndex> lines_;
    mutable std::unique_ptr<LineIndex> bodyLines_;
    const LineIndex& bodyLines(const compiler::Source& of) const;
};

class ProgramIndex;

// What to analyse: an entry file read as module main, and modules to read even when
// nothing imports them (open files of modules the entry does not reach).
struct ProgramSpec {
    std::string root;
    std::string entry;  // empty: no entry file
    std::vector<std::string> modules;
    std::string target;  // "basic", "backend" or "frontend": the rules of the standard modules
};

// Gives the editor's text of an open document, or null.
using OpenText = std::function<const std::string*(const std::string& path)>;

struct Program {
    ProgramSpec spec;
    std::unique_ptr<compiler::TreeArena> arena;
    std::vector<compiler::Source> sources;
    compiler::ModuleExports exports;
    // Facts of the type pass; its source indexes are those of `sources`, whose first
    // `typedSources` went through it.
    compiler::TypeFacts facts;
    std::size_t typedSources = 0;
    std::vector<ProgramFile> files;
    std::vector<std::size_t> fileOfSource;  // source index -> file index
    std::map<std::string, std::size_t, std::less<>> fileIndexes;  // path -> file index
    mutable std::unique_ptr<ProgramIndex> index;  // see program_index.h

    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const ProgramFile* file(std::string_view path) const;
    std::size_t fileIndex(std::string_view path) const;  // files.size() when absent
};

// Reads and checks the program. `openFiles` are the paths of open documents, so that
// an open file not saved yet still belongs to its module's folder.
std::unique_ptr<Program> analyze(const ProgramSpec& spec, const OpenText& openText,
                                 const std::vector<std::string>& openFiles);

}  // namespace lsp
