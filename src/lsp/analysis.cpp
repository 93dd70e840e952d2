/*
 * Builds the language server's picture of a project: analyze reads the entry file and every module
 * reached through "app." imports, taking editor text over the disk, and parses each file into
 * Analysis::parsed_. Read and parse errors become Findings on the file they name, through describe
 * and report, and a failing module is marked broken. check then runs the front end's checks on the
 * sources of healthy modules and the type pass on those still healthy, and finish moves every
 * parsed source into Program::sources, typed ones first. lint adds layout warnings, and
 * ProgramFile maps offsets between a file's text and its Source's Body.
 */
#include "lsp/analysis.h"

#include <algorithm>
#include <set>

#include "check/module_symbols.h"
#include "check/passes.h"
#include "check/validate.h"
#include "gogen/project_generation.h"
#include "gogen/translate.h"
#include "lsp/program_index.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"
#include "support/utf8.h"
#include "syntax/header_patterns.h"
#include "syntax/linter.h"
#include "types/check_types.h"

namespace lsp {

using compiler::Source;

// The index is built on first use and kept, which is why lines_ is written from a const method.
const LineIndex& ProgramFile::lines() const {
    if (!lines_) lines_ = std::make_unique<LineIndex>(text);
    return *lines_;
}

// The index is built from the first Source passed and kept; later calls return it whatever Source
// they pass.
const LineIndex& ProgramFile::bodyLines(const Source& of) const {
    if (!bodyLines_) bodyLines_ = std::make_unique<LineIndex>(of.Body.view());
    return *bodyLines_;
}

namespace {

// Body drops a byte-order mark that the text may start with.
std::size_t markLength(std::string_view text) {
    // Body lacks these three bytes, so the text's first line is that much longer than Body's.
    return support::hasPrefix(text, "\xEF\xBB\xBF") ? 3 : 0;
}

}  // namespace

std::size_t ProgramFile::textOffset(const Source& of, std::size_t bodyOffset) const {
    const LineIndex& body = bodyLines(of);
    const Position at = body.position(bodyOffset);
    const auto line = static_cast<std::size_t>(at.line);
    const std::size_t within = std::min(bodyOffset, of.Body.size()) - body.lineStart(line);
    const std::size_t shift = line == 0 ? markLength(text) : 0;
    return std::min(lines().lineStart(line) + shift + within, text.size());
}

// The reverse of textOffset; it fails on a line Body lacks, inside the mark, or past the body
// line's length. With a mark, text offsets 0 to 2 give nullopt and 3 gives body offset 0.
std::optional<std::size_t> ProgramFile::bodyOffset(const Source& of, std::size_t textOffset) const {
    const LineIndex& body = bodyLines(of);
    const Position at = lines().position(textOffset);
    const auto line = static_cast<std::size_t>(at.line);
    if (line >= body.lineCount()) return std::nullopt;
    const std::size_t shift = line == 0 ? markLength(text) : 0;
    const std::size_t start = lines().lineStart(line) + shift;
    if (textOffset < start) return std::nullopt;
    const std::size_t within = textOffset - start;
    if (within > body.line(line).size()) return std::nullopt;
    return body.lineStart(line) + within;
}

Program::Program() = default;
Program::~Program() = default;

// Null when the path is no file of the program.
const ProgramFile* Program::file(std::string_view path) const {
    const std::size_t i = fileIndex(path);
    return i < files.size() ? &files[i] : nullptr;
}

// files.size() is the not-found value, so callers compare with it before indexing.
std::size_t Program::fileIndex(std::string_view path) const {
    const auto found = fileIndexes.find(path);
    return found != fileIndexes.end() ? found->second : files.size();
}

namespace {

// An error text of the front end split into its parts. Texts name a file first
// ("path:line:column: E002 ..."), or name none ("módulo vazio: x").
struct Described {
    std::string path;  // empty when the text names none of the program's files
    Finding finding;
};

// At most nine digits, so the stoi in describe cannot overflow an int.
bool allDigits(std::string_view text) {
    return !text.empty() && text.size() < 10 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

Described describe(std::string_view text, const std::vector<ProgramFile>& files) {
    Described out;
    // The longest path of the program that the text starts with, followed by ":".
    for (const ProgramFile& file : files) {
        // The longest match wins, so a file whose path is a prefix of another's does not take that
        // file's errors.
        if (file.path.size() > out.path.size() && text.size() > file.path.size() &&
            support::hasPrefix(text, file.path) && text[file.path.size()] == ':') {
            out.path = file.path;
        }
    }
    std::string_view rest = text;
    if (!out.path.empty()) rest.remove_prefix(out.path.size() + 1);
    const auto number = [&rest]() -> int {
        const std::size_t colon = rest.find(':');
        // A part before the colon that is not a number leaves rest as it was and yields 0, so
        // "módulo vazio: x" keeps its whole text as the message.
        if (colon == std::string_view::npos || !allDigits(rest.substr(0, colon))) return 0;
        const int value = std::stoi(std::string(rest.substr(0, colon)));
        rest.remove_prefix(colon + 1);
        return value;
    };
    out.finding.line = number();
    if (out.finding.line > 0) out.finding.column = number();
    rest = support::trimSpace(rest);
    out.finding.code = "E000";
    // Only E001 to E003 are taken apart from the text; any other text gets E000 and keeps its own
    // code, if any, in the message.
    if (rest.size() > 5 && support::hasPrefix(rest, "E00") && rest[3] >= '1' && rest[3] <= '3' && rest[4] == ' ') {
        out.finding.code = std::string(rest.substr(0, 4));
        rest = support::trimSpace(rest.substr(5));
    }
    out.finding.message = std::string(rest);
    return out;
}

class Analysis {
public:
    Analysis(Program& program, const OpenText& openText, const std::vector<std::string>& openFiles)
        : program_(program), spec_(program.spec), openText_(openText), openFiles_(openFiles) {}

    // The entry file and its imports come first, then each listed module not read yet, then the
    // checks, then lint. inProgress_ holds the modules on the chain being read, to find cycles,
    // and done_ has each module read only once.
    void run() {
        if (!spec_.entry.empty()) {
            // The entry file belongs to module "main" and is parsed expecting "main".
            const std::size_t entry = addFile(spec_.entry, "main", "main", nullptr);
            modules_["main"].files.push_back(entry);
            visitImports(entry);
        }
        for (const std::string& key : spec_.modules) {
            if (done_.count(key) != 0) continue;
            inProgress_.insert(key);
            readModule(key, nullptr);
            inProgress_.erase(key);
            done_.insert(key);
        }
        check();
        lint();
    }

private:
    // broken is set for a failed read, parse, import, export or check; healthy then leaves out
    // this module and every module that imports it.
    struct ModuleState {
        std::vector<std::size_t> files;
        bool broken = false;
    };
    struct Importer {
        std::size_t file;
        std::string_view imported;  // as written
    };

    // The file's text from the editor or the disk, read and parsed.
    std::size_t addFile(const std::string& path, const std::string& module, std::string_view expected,
                        const Importer* importer) {
        // The file gets its index and path before anything is read, so a read failure still has a
        // ProgramFile to hold its finding; parsed_ and imports_ grow in step with files.
        const std::size_t index = program_.files.size();
        program_.files.push_back(ProgramFile{});
        program_.files.back().path = path;
        program_.files.back().module = module;
        program_.fileIndexes.emplace(path, index);
        parsed_.emplace_back();
        imports_.emplace_back();
        if (const std::string* open = openText_(path)) {
            program_.files[index].text = *open;
        } else {
            try {
                program_.files[index].text = support::readRegularFile(path);
            } catch (const support::Error& e) {
                report(index, e.what(), importer);
                // checked is set when a file's read or parse fails, on some check errors, and
                // after the type pass.
                program_.files[index].checked = true;
                return index;
            }
        }
        try {
            Source source = compiler::Read(path, expected);
            source.Module = module;
            imports_[index] = source.Imports;
            parsed_[index] = std::move(source);
        } catch (const std::exception& e) {
            // Parse errors are reported with no importer, since their text names their own file
            // and line.
            report(index, e.what(), nullptr);
            program_.files[index].checked = true;
            // Scanning the raw lines keeps the modules this file imports reachable even though it
            // did not parse.
            imports_[index] = importLines(program_.files[index].text);
        }
        return index;
    }

    // The imports of a file that did not parse, so that the modules it names are
    // still read and checked.
    static std::vector<std::string> importLines(std::string_view text) {
        std::vector<std::string> found;
        for (std::string_view line : support::split(text, '\n')) {
            // A trailing // comment is cut before the line is matched, so an import followed by a
            // comment is still found.
            const std::string_view key = support::trimSpace(line.substr(0, line.find("//")));
            if (const auto imported = compiler::matchImportLine(key)) found.emplace_back(*imported);
        }
        return found;
    }

    // The one-based line of `import <imported>` in the file, or 0.
    int importLine(std::size_t file, std::string_view imported) const {
        int number = 0;
        for (std::string_view line : support::split(program_.files[file].text, '\n')) {
            ++number;
            const std::string_view key = support::trimSpace(line.substr(0, line.find("//")));
            if (const auto name = compiler::matchImportLine(key); name && *name == imported) return number;
        }
        return 0;
    }

    void visitImports(std::size_t file) {
        // A copy, because readModule adds files and so grows imports_, which could move the vector
        // under a reference.
        const std::vector<std::string> imports = imports_[file];
        const std::string module = program_.files[file].module;
        for (const std::string& imported : imports) {
            // Only "app." imports name project modules. "app.util.text" becomes the key
            // "util/text", a folder under src.
            if (!support::hasPrefix(imported, "app.")) continue;
            const Importer importer{file, imported};
            std::string key;
            bool valid = true;
            for (std::string_view part : support::split(std::string_view(imported).substr(4), '.')) {
                if (!compiler::isModulePart(part)) valid = false;
                if (!key.empty()) key += '/';
                key += part;
            }
            // A bad or circular import breaks the importing module, but the other imports are
            // still read.
            if (!valid) {
                report(file, "módulo inválido: " + imported, &importer);
                modules_[module].broken = true;
                continue;
            }
            // A key still in inProgress_ is on the chain being read, so this import closes a
            // cycle.
            if (inProgress_.count(key) != 0) {
                report(file, "dependência circular: " + key, &importer);
                modules_[module].broken = true;
                continue;
            }
            if (done_.count(key) != 0) continue;
            inProgress_.insert(key);
            readModule(key, &importer);
            inProgress_.erase(key);
            done_.insert(key);
        }
    }

    // Every .vel file directly inside the module's folder, in name order, with the
    // open documents there that are not saved yet.
    void readModule(const std::string& key, const Importer* importer) {
        ModuleState& state = modules_[key];
        const std::string dir = support::joinPath(support::joinPath(spec_.root, "src"), key);
        std::set<std::string> names;
        try {
            for (const support::DirEntry& entry : support::listDir(dir)) {
                if (entry.kind != support::WalkEntry::Kind::Directory && support::hasSuffix(entry.name, ".vel")) {
                    names.insert(entry.name);
                }
            }
        } catch (const support::Error& e) {
            // With no importer and no open document in the folder, an unreadable folder is skipped
            // with no finding and its module is not marked broken.
            if (importer == nullptr && !hasOpenFileIn(dir)) return;
            if (importer != nullptr) {
                report(importer->file, "módulo " + key + ": " + e.what(), importer);
                modules_[program_.files[importer->file].module].broken = true;
            }
        }
        // Unsaved open documents join the names, so a new file is analysed before it exists on
        // disk.
        for (const std::string& open : openFiles_) {
            if (support::parentDir(open) == dir && support::hasSuffix(open, ".vel")) {
                names.insert(support::baseName(open));
            }
        }
        // A module with no .vel files breaks itself and, when imported, its importer.
        if (names.empty()) {
            if (importer != nullptr) {
                report(importer->file, "módulo vazio: " + key, importer);
                modules_[program_.files[importer->file].module].broken = true;
            }
            state.broken = true;
            return;
        }
        // Files are parsed expecting the key's last part: "text" for "util/text", or the whole key
        // when it has no "/".
        const std::string lastPart = key.substr(key.rfind('/') + 1);
        auto& exports = program_.exports[key];
        std::vector<std::size_t> added;
        for (const std::string& name : names) {
            const std::size_t file = addFile(support::joinPath(dir, name), key, lastPart, nullptr);
            modules_[key].files.push_back(file);
            added.push_back(file);
            if (!parsed_[file]) {
                modules_[key].broken = true;
                continue;
            }
            for (const auto& [function, exported] : parsed_[file]->Exports) {
                // The first file in name order keeps an exported name; each later file that
                // repeats it gets the finding.
                if (!exports.emplace(function, exported).second) {
                    Finding finding;
                    // src/main shares the entry file's key: a repeated declaration there
                    // is reported as in one module, like the command line does.
                    finding.line = compiler::publicFunctionLine(*parsed_[file], function);
                    finding.code = key == "main" ? "E003" : "E000";
                    finding.message = key == "main" ? "símbolo duplicado: " + function
                                                    : "exportação duplicada: " + key + "." + function;
                    program_.files[file].findings.push_back(std::move(finding));
                    program_.files[file].checked = true;
                    modules_[key].broken = true;
                }
            }
        }
        // The module's imports are followed only after all its files are added.
        for (std::size_t file : added) visitImports(file);
    }

    bool hasOpenFileIn(const std::string& dir) const {
        return std::any_of(openFiles_.begin(), openFiles_.end(),
                           [&](const std::string& open) { return support::parentDir(open) == dir; });
    }

    // An error text, given to the file it names, else to `file`; an error about an
    // import stands on the import's line of the importing file.
    void report(std::size_t file, std::string_view text, const Importer* importer) {
        Described described = describe(text, program_.files);
        std::size_t target = file;
        if (!described.path.empty()) {
            target = program_.fileIndex(described.path);
        } else if (importer != nullptr) {
            target = importer->file;
            described.finding.line = importLine(importer->file, importer->imported);
        }
        ProgramFile& at = program_.files[target];
        // A text that starts with the path of the file without a line keeps its
        // message only.
        if (support::hasPrefix(described.finding.message, at.path + ": ")) {
            described.finding.message.erase(0, at.path.size() + 2);
        }
        at.findings.push_back(std::move(described.finding));
    }

    // Modules whose own files and every module they import, through any chain, read
    // and checked without error.
    bool healthy(const std::string& key, std::map<std::string, int>& memo) const {
        // memo holds 0 for a module being looked at or unhealthy and 1 for healthy, so a cycle
        // back to a module still being looked at counts as unhealthy.
        const auto known = memo.find(key);
        if (known != memo.end()) return known->second == 1;
        memo[key] = 0;  // while it is being looked at (a chain back to it is a cycle)
        const auto state = modules_.find(key);
        // A module never read counts as unhealthy.
        if (state == modules_.end() || state->second.broken) return false;
        for (std::size_t file : state->second.files) {
            if (!parsed_[file]) return false;
            for (const std::string& imported : imports_[file]) {
                if (!support::hasPrefix(imported, "app.")) continue;
                // The same key as visitImports makes: "app.util.text" becomes "util/text".
                std::string dependency = imported.substr(4);
                std::replace(dependency.begin(), dependency.end(), '.', '/');
                if (!healthy(dependency, memo)) return false;
            }
        }
        memo[key] = 1;
        return true;
    }

    // The sources of healthy modules, moved out of parsed_ in reading order, with
    // their files.
    void takeHealthy(std::vector<Source>& sources, std::vector<std::size_t>& files) {
        std::map<std::string, int> memo;
        // Files are scanned in index order, which is reading order, so the sources keep the order
        // in which files were added.
        for (std::size_t file = 0; file < parsed_.size(); ++file) {
            if (!parsed_[file] || !healthy(program_.files[file].module, memo)) continue;
            sources.push_back(std::move(*parsed_[file]));
            parsed_[file].reset();
            files.push_back(file);
        }
    }

    // Puts sources back where takeHealthy found them.
    void putBack(std::vector<Source>& sources, const std::vector<std::size_t>& files) {
        // Relies on sources and files still being paired by index, as takeHealthy made them.
        for (std::size_t i = 0; i < sources.size(); ++i) parsed_[files[i]] = std::move(sources[i]);
        sources.clear();
    }

    // The checks the commands run, in their order, on every healthy source; then the
    // type pass on the sources whose modules are still healthy.
    void check() {
        std::vector<Source> work;
        std::vector<std::size_t> workFiles;
        takeHealthy(work, workFiles);
        // Even with nothing healthy, finish still moves every parsed source into the program.
        if (workFiles.empty()) return finish({}, {});
        for (std::size_t i = 0; i < work.size(); ++i) {
            if (work[i].Module == "main") program_.exports["main"] = work[i].Exports;
        }
        std::map<std::string, compiler::ModuleSymbols> modules;
        try {
            // These run over all healthy sources together; a throw from either stops all checking,
            // and only the file its text names, if any, is marked checked.
            compiler::specializeGenericsAndPrepareEnums(work);
            modules = compiler::collectModuleSymbols(work);
        } catch (const std::exception& e) {
            report(workFiles.front(), e.what(), nullptr);
            const Described described = describe(e.what(), program_.files);
            if (!described.path.empty()) program_.files[program_.fileIndex(described.path)].checked = true;
            putBack(work, workFiles);
            return finish({}, {});
        }
        // The members of all modules are pooled into one set for the per-file check.
        compiler::NameSet members;
        for (const auto& [key, module] : modules) {
            for (std::string_view member : module.members) members.insert(member);
        }
        for (std::size_t i = 0; i < work.size(); ++i) {
            const Source& source = work[i];
            const compiler::ModuleSymbols& module = modules.at(source.Module);
            try {
                try {
                    // On a library error, validate runs first; if it throws, its error is reported
                    // in place of the library one, otherwise the library error is rethrown.
                    compiler::checkLibraries(source, spec_.target);
                } catch (const support::Error&) {
                    compiler::validate(source.Tree, source.Path, module.symbols, source.Imports);
                    throw;
                }
                compiler::checkAndTranslateUnformatted(program_.exports, module.records, members, module.symbols,
                                                       source);
            } catch (const std::exception& e) {
                report(workFiles[i], e.what(), nullptr);
                program_.files[workFiles[i]].checked = true;
                // A failed file breaks its module, so the type pass below skips it and every
                // module that imports it.
                modules_[source.Module].broken = true;
            }
        }
        putBack(work, workFiles);
        std::vector<Source> typed;
        std::vector<std::size_t> typedFiles;
        // Health is taken again after the checks, so typed holds only sources of modules that
        // passed every check.
        takeHealthy(typed, typedFiles);
        if (!typed.empty()) {
            try {
                for (const compiler::TypeError& error :
                     compiler::findTypeErrors(typed, program_.exports, &program_.facts)) {
                    const std::size_t file = program_.fileIndex(error.path);
                    // Errors that name a file outside the program are dropped.
                    if (file == program_.files.size()) continue;
                    program_.files[file].findings.push_back(Finding{error.line, error.column, "E003", error.message});
                }
            } catch (const std::exception& e) {
                // The pass reports mistakes as findings; anything it throws is a fault
                // of its own, shown rather than lost, and its facts are not trusted.
                report(typedFiles.front(), e.what(), nullptr);
                program_.facts = {};
                putBack(typed, typedFiles);
                return finish({}, {});
            }
            // Only after a pass that did not throw are the typed files marked checked.
            for (std::size_t file : typedFiles) program_.files[file].checked = true;
        }
        finish(std::move(typed), typedFiles);
    }

    // The program's sources: the typed ones first (the facts' indexes), then the rest.
    void finish(std::vector<Source> typed, const std::vector<std::size_t>& typedFiles) {
        // Typed sources take indexes 0 to typedSources-1, matching the facts; the rest follow in
        // file order. With 3 typed and 2 others, the others get 3 and 4.
        program_.sources = std::move(typed);
        program_.fileOfSource = typedFiles;
        program_.typedSources = program_.sources.size();
        for (std::size_t file = 0; file < parsed_.size(); ++file) {
            if (!parsed_[file]) continue;
            program_.sources.push_back(std::move(*parsed_[file]));
            parsed_[file].reset();
            program_.fileOfSource.push_back(file);
        }
        // fileOfSource and each file's source index point at each other.
        for (std::size_t i = 0; i < program_.sources.size(); ++i) program_.files[program_.fileOfSource[i]].source = i;
    }

    // Layout warnings of every file that lexes.
    void lint() {
        for (ProgramFile& file : program_.files) {
            // A file with an E001 finding is not linted.
            const bool lexes = std::none_of(file.findings.begin(), file.findings.end(),
                                            [](const Finding& f) { return f.code == "E001"; });
            if (!lexes) continue;
            std::vector<compiler::Warning> warnings;
            compiler::lintText(file.text, file.path, warnings);
            for (const compiler::Warning& warning : warnings) {
                // Warning lines are one-based and the index is zero-based.
                const std::string_view line = file.lines().line(static_cast<std::size_t>(warning.Line - 1));
                Finding finding{warning.Line, 0, warning.Code, warning.Message, 2};
                // W001 points one past the last character that is not blank, counted in runes: "ab
                // " gives column 3 and a blank line column 1. Other warnings get a fixed column.
                if (warning.Code == "W001") {
                    const std::size_t kept = line.find_last_not_of(" \t");
                    finding.column = 1 + static_cast<int>(
                                             support::runeCount(line.substr(0, kept == std::string_view::npos ? 0 : kept + 1)));
                } else {
                    finding.column = 121;
                }
                file.findings.push_back(std::move(finding));
            }
        }
    }

    Program& program_;
    const ProgramSpec& spec_;
    const OpenText& openText_;
    const std::vector<std::string>& openFiles_;
    // Empty for a file whose read or parse failed, and emptied once its source is taken.
    std::vector<std::optional<Source>> parsed_;         // per file
    std::vector<std::vector<std::string>> imports_;     // per file, as written
    std::map<std::string, ModuleState> modules_;
    std::set<std::string> inProgress_;
    std::set<std::string> done_;
};

// Read takes the texts of the files being analysed from the analysis, for as long as
// it runs.
class OverlayScope {
public:
    // The lambda holds the Program by reference, so the Program must outlive this scope, as it
    // does in analyze; the destructor clears the overlay.
    explicit OverlayScope(const Program& program) {
        compiler::setSourceOverlay([&program](const std::string& path) -> const std::string* {
            const ProgramFile* file = program.file(path);
            return file != nullptr ? &file->text : nullptr;
        });
    }
    ~OverlayScope() { compiler::setSourceOverlay(nullptr); }
    OverlayScope(const OverlayScope&) = delete;
    OverlayScope& operator=(const OverlayScope&) = delete;
};

}  // namespace

std::unique_ptr<Program> analyze(const ProgramSpec& spec, const OpenText& openText,
                                 const std::vector<std::string>& openFiles) {
    auto program = std::make_unique<Program>();
    program->spec = spec;
    // The arena is owned by the returned Program and its scope lasts for the whole analysis.
    program->arena = std::make_unique<compiler::TreeArena>();
    const compiler::TreeArenaScope scope(*program->arena);
    // Declared after the arena scope, so the overlay is cleared first on return.
    const OverlayScope overlay(*program);
    // The Analysis is a temporary; everything it finds is left in *program.
    Analysis(*program, openText, openFiles).run();
    return program;
}

}  // namespace lsp
