#include "gogen/project_generation.h"

#include "check/module_symbols.h"
#include "check/validate.h"
#include "gogen/go_names.h"
#include "gogen/gotool.h"
#include "gogen/kept_tree.h"
#include "gogen/stdlib_texts.h"
#include "gogen/translate.h"
#include "platform/interrupt.h"
#include "support/error.h"
#include "support/files.h"
#include "types/check_types.h"
#include "syntax/source.h"
#include "syntax/tree_arena.h"

#include <utility>

namespace compiler {
namespace {

using support::Error;
using support::joinPath;

constexpr std::string_view kGoMod = "module velapp\n\ngo 1.23\n";
constexpr std::string_view kGoModWithPostgres =
    "module velapp\n\ngo 1.23\n\nrequire github.com/jackc/pgx/v5 v5.7.2\n";

bool isServerLibrary(std::string_view name) {
    return name == "http" || name == "env" || name == "fs" || name == "postgres";
}

// Where the generated files go: straight into a folder, or into a kept tree that
// writes only the files whose text changed.
class Output {
public:
    explicit Output(std::string folder) : folder_(std::move(folder)) {}
    explicit Output(KeptTree& tree) : folder_(tree.path()), tree_(&tree) {}

    const std::string& folder() const noexcept { return folder_; }

    // Makes `relative` ('/' between names) hold `text`; true when it was written, and
    // then, when `toFormat`, it still needs the formatter.
    bool write(std::string_view relative, std::string_view text, bool toFormat) {
        if (tree_ != nullptr) return tree_->put(relative, text, toFormat);
        const std::string path = joinPath(folder_, relative);
        support::makeDirs(support::parentDir(path));
        support::writeFile(path, text);
        return true;
    }
    void formatted(std::string_view relative) {
        if (tree_ != nullptr) tree_->formatted(relative);
    }

private:
    std::string folder_;
    KeptTree* tree_ = nullptr;
};

void writeLibrary(Output& out, std::string_view name) {
    const std::optional<std::string_view> text = stdlibText(name);
    if (!text) throw Error("biblioteca " + std::string(name) + " indisponível nesta versão do velora");
    out.write("stdlib/" + std::string(name) + "/lib.go", *text, false);
}

// The generated Go files written this time and still to be formatted, with the paths
// of the sources they came from; and every source of the program.
struct pendingFiles {
    std::vector<std::string> goFiles;
    std::vector<std::string> relativePaths;
    std::vector<std::string> sourcePaths;
    std::vector<std::string> allSources;
    bool usesPostgres = false;

    // Formats every written file in one gofmt run; the first file the formatter
    // rejects, in source order, fails the generation as its own translation would have.
    // A file left unwritten holds the text its last formatting gave.
    void format(Output& out) const {
        const std::vector<std::optional<std::string>> errors = formatGoFiles(goFiles, std::nullopt, sourcePaths);
        for (std::size_t i = 0; i < errors.size(); ++i) {
            if (errors[i]) throwCodeGenerationError(sourcePaths[i], Error(*errors[i]));
        }
        for (const std::string& relative : relativePaths) out.formatted(relative);
    }
};

// Reads, checks and translates every source of the program into `out`, unformatted.
// The syntax trees live in an arena of their own that is gone before the files are
// formatted, so formatting a large program does not hold its trees as well.
pendingFiles translateProgram(const std::string& root, Output& out, const std::string& target,
                              const std::string& entry, bool typeCheck) {
    TreeArena arena;
    const TreeArenaScope scope(arena);
    const ResolvedSources resolved = resolveSources(root, entry);
    const std::map<std::string, ModuleSymbols> modules = collectModuleSymbols(resolved.sources);
    // Fields and methods are exported in Go, so a member of a record of any module is
    // written so, also where a record of another module is used.
    NameSet members;
    for (const auto& [key, module] : modules) {
        for (std::string_view member : module.members) members.insert(member);
    }

    // An error in a later file must not hide a formatter error in an earlier one, so
    // the files written so far are formatted before any error is passed on.
    pendingFiles pending;
    try {
        for (std::size_t i = 0; i < resolved.sources.size(); ++i) {
            platform::throwIfInterrupted();
            const Source& source = resolved.sources[i];
            const ModuleSymbols& module = modules.at(source.Module);
            // The checks come first, then the library rules, then the translation's own
            // rules; when the library rules pass, the checks and the translation share one
            // walk of the file.
            try {
                if (checkLibraries(source, target)) pending.usesPostgres = true;
            } catch (const Error&) {
                validate(source.Tree, source.Path, module.symbols, source.Imports);
                throw;
            }
            const std::string text =
                checkAndTranslateUnformatted(resolved.exports, module.records, members, module.symbols, source);
            const std::string folder = source.Module == "main" ? "" : "src/" + goModuleFolder(source.Module) + "/";
            const std::string relative = folder + "source" + std::to_string(i) + ".go";
            pending.allSources.push_back(source.Path);
            if (out.write(relative, text, true)) {
                pending.goFiles.push_back(joinPath(out.folder(), relative));
                pending.relativePaths.push_back(relative);
                pending.sourcePaths.push_back(source.Path);
            }
        }
        // Types last: every check and translation rule has passed for every file.
        if (typeCheck) checkTypes(resolved.sources, resolved.exports);
    } catch (const Error&) {
        pending.format(out);
        throw;
    }
    return pending;
}

std::vector<std::string> generate(const std::string& root, Output& out, const std::string& target,
                                  const std::string& entry, bool typeCheck) {
    const pendingFiles pending = translateProgram(root, out, target, entry, typeCheck);
    pending.format(out);
    if (target == "frontend") {
        out.write("go.mod", kGoMod, false);
        writeLibrary(out, "web");
        writeLibrary(out, "json");
        return pending.allSources;
    }
    out.write("go.mod", pending.usesPostgres ? kGoModWithPostgres : kGoMod, false);
    for (std::string_view name : {"http", "json", "env", "fs"}) writeLibrary(out, name);
    if (pending.usesPostgres) writeLibrary(out, "postgres");
    return pending.allSources;
}

}  // namespace

bool checkLibraries(const Source& source, const std::string& target) {
    bool usesPostgres = false;
    for (const std::string& imported : source.Imports) {
        if (imported == "postgres") usesPostgres = true;
        if (target == "frontend") {
            if (isServerLibrary(imported)) throw Error(imported + " é biblioteca exclusiva do servidor");
        } else if (imported == "web") {
            throw Error("web requer alvo frontend");
        }
    }
    return usesPostgres;
}

void writeLib(const std::string& out, std::string_view name, std::string_view text) {
    const std::string dir = joinPath(joinPath(out, "stdlib"), name);
    support::makeDirs(dir);
    support::writeFile(joinPath(dir, "lib.go"), text);
}

std::vector<std::string> GenerateEntry(const std::string& root, const std::string& out, const std::string& target,
                                       const std::string& entry, bool typeCheck) {
    Output output(out);
    return generate(root, output, target, entry, typeCheck);
}

std::vector<std::string> GenerateEntry(const std::string& root, KeptTree& tree, const std::string& target,
                                       const std::string& entry) {
    Output output(tree);
    std::vector<std::string> sources = generate(root, output, target, entry, true);
    tree.commit();
    return sources;
}

}  // namespace compiler
