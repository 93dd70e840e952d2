// The file-level steps of a translation: imports, the rules for functions and for
// top-level statements, script mode, support functions and the assembled file.
#include "gogen/translate.h"

#include <algorithm>
#include <cstdint>

#include "check/validate.h"
#include "gogen/emitter.h"
#include "gogen/go_names.h"
#include "gogen/gotool.h"
#include "support/files.h"
#include "support/quote.h"
#include "support/text.h"

namespace compiler {
namespace {

std::string_view lastSegment(std::string_view text, char separator) {
    const std::size_t at = text.rfind(separator);
    return at == std::string_view::npos ? text : text.substr(at + 1);
}

bool isDeclaration(NodeKind kind) {
    return kind == NodeKind::Fn || kind == NodeKind::Const || kind == NodeKind::Struct ||
           kind == NodeKind::Class || kind == NodeKind::Enum;
}

// The Option and Result records the checks declare where they are first used. Go
// declares no method-less type after its use inside a function, so in a script they
// go to the top level.
bool isGeneratedRecord(const Node& statement) {
    return (statement.Kind == NodeKind::Struct || statement.Kind == NodeKind::Class) &&
           support::hasPrefix(statement.Value, "__vr_");
}

constexpr std::string_view kAssertSupport = "(ok bool, message string) {if !ok {panic(message)}}";
constexpr std::string_view kParallelSupport =
    "(tasks ...func()) {var wg sync.WaitGroup;for _,task:=range tasks {wg.Add(1);go func(f func()){defer "
    "wg.Done();f()}(task)};wg.Wait()}";

}  // namespace

std::string supportSuffix(std::string_view module, std::string_view path) {
    std::uint32_t hash = 2166136261u;
    const auto mix = [&hash](std::string_view bytes) {
        for (const char c : bytes) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 16777619u;
        }
    };
    mix(module);
    mix("/");
    mix(support::baseName(path));
    constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    do {
        hex.insert(hex.begin(), kDigits[hash & 0xF]);
        hash >>= 4;
    } while (hash != 0);
    return hex;
}

emitter::emitter(const ModuleExports& exports, const NameSet& records,
                 const NameSet& members, const std::string& path, const std::string& module,
                 const EnumTable& enums)
    : exports_(exports),
      records_(records),
      members_(members),
      path_(path),
      module_(module),
      suffix_(supportSuffix(module, path)) {
    prepareLineDirectives();
    const auto own = exports.find(module);
    if (own != exports.end()) {
        ownExports_.reserve(own->second.size());
        ownGoNames_.reserve(own->second.size());
        for (const auto& [name, goName] : own->second) {
            ownExports_.insert(name);
            ownGoNames_.push_back(goName);
            exportLengths_.add(name.size());
        }
    }
    enumNames_.reserve(enums.size());
    for (const auto& entry : enums) {
        enumNames_.insert(entry.first);
        enumLengths_.add(entry.first.size());
    }
    for (std::string_view record : records) recordLengths_.add(record.size());
}

void emitter::fail(const Node& at, std::string_view message) const {
    std::string text = path_;
    text += ':';
    text += std::to_string(at.Line);
    text += ": E003 ";
    text += message;
    throw support::Error(text);
}

std::vector<emitter::ImportLine> emitter::registerImports(const std::vector<std::string>& imports) {
    std::vector<ImportLine> lines;
    for (const std::string& imported : imports) {
        const std::string_view alias = lastSegment(imported, '.');
        if (imports_.find(alias) != imports_.end()) {
            throw support::Error(path_ + ": importação duplicada: " + std::string(alias));
        }
        aliasLengths_.add(alias.size());
        if (const StandardModule* standard = standardModule(imported)) {
            imports_.emplace(alias, ImportedModule{standard->members});
            lines.push_back({std::string(alias), std::string(standard->importLine)});
            continue;
        }
        std::string key;
        if (support::hasPrefix(imported, "app.")) {
            key = imported.substr(4);
            std::replace(key.begin(), key.end(), '.', '/');
        }
        const auto module = key.empty() ? exports_.end() : exports_.find(key);
        if (module == exports_.end()) throw support::Error(path_ + ": importação desconhecida: " + imported);
        imports_.emplace(alias, ImportedModule{&module->second});
        // The alias is written as any other name, as the package clause of the module's
        // own files is (a module may be named type or fmt).
        std::string line;
        if (isGoReservedName(alias)) line = kGoRenamePrefix;
        line += alias;
        line += ' ';
        line += support::quote("velapp/src/" + goModuleFolder(key));
        lines.push_back({std::string(alias), std::move(line)});
    }
    return lines;
}

emitter::FunctionSummary emitter::checkFunctions(const Node& tree) const {
    FunctionSummary summary;
    NameSet seen;
    seen.reserve(tree.Children.size());
    const NodeList& program = tree.Children;
    for (std::size_t at = 0; at < program.size(); ++at) {
        // A large file's table outgrows the cache: ask for the slot of a name ahead.
        constexpr std::size_t kAhead = 8;
        if (at + kAhead < program.size() && program[at + kAhead].Kind == NodeKind::Fn) {
            seen.prefetch(declaredName(program[at + kAhead]));
        }
        const Node& statement = program[at];
        if (statement.Kind != NodeKind::Fn) continue;
        const bool isPublic = support::hasPrefix(statement.Value, "pub ");
        const std::string_view name = declaredName(statement);
        if (!seen.insert(name).second) fail(statement, "função duplicada: " + std::string(name));
        if (name == "main") {
            if (isPublic || module_ != "main") fail(statement, "main deve ser função privada na raiz");
            if (statement.Children.size() != 1) fail(statement, "main não recebe parâmetros nem retorna valor");
            summary.hasMain = true;
        }
        summary.any = true;
    }
    return summary;
}

std::string emitter::translate(const std::vector<std::string>& imports, const Node& tree,
                               const std::function<void(const Node&)>& beforeStatement) {
    std::vector<ImportLine> importLines = registerImports(imports);
    const FunctionSummary functions = checkFunctions(tree);
    const bool isEntry = module_ == "main";

    // A file of the entry module without functions is a script: its statements become
    // the body of main. Everywhere else only declarations may stand at the top level.
    const bool script = isEntry && !functions.any;
    std::size_t declarations = 0;
    if (script) out_ += "func main() {\n";
    std::vector<const Node*> hoisted;  // records the checks made, kept out of a script's main
    for (const Node& statement : tree.Children) {
        if (beforeStatement) beforeStatement(statement);
        if (!script && !isDeclaration(statement.Kind)) fail(statement, "instrução fora de função");
        if (script && isGeneratedRecord(statement)) {
            hoisted.push_back(&statement);
            continue;
        }
        if (declarations++ > 0) out_ += '\n';
        if (script) {
            markLine(statement.Line);
        } else {
            markDeclaration(statement.Line);
        }
        gen(statement);
    }
    if (isEntry && !functions.hasMain && functions.any) throw support::Error(path_ + ": função main ausente");
    if (script) {
        out_ += "\n}";
        declarations = 1;
        for (const Node* record : hoisted) {
            out_ += '\n';
            markDeclaration(record->Line);
            gen(*record);
        }
    }

    // The support functions are velora's own: their frames in a panic trace say so
    // instead of naming a line of the user's file.
    if (needsAssert_) {
        if (declarations++ > 0) out_ += '\n';
        markSupportCode();
        out_ += "func velAssert";
        out_ += suffix_;
        out_ += kAssertSupport;
    }
    if (needsParallel_) {
        importLines.push_back({{}, "\"sync\""});
        if (declarations++ > 0) out_ += '\n';
        markSupportCode();
        out_ += "func velParallel";
        out_ += suffix_;
        out_ += kParallelSupport;
    }
    if (needsFmt_) importLines.push_back({{}, "\"fmt\""});
    return assemble(importLines);
}

// An import whose alias the Go text never names is written blank (_ "path"): Go
// refuses an unused import, and a program may import a module it does not use.
std::string emitter::assemble(const std::vector<ImportLine>& imports) {
    std::vector<std::string> lines;
    lines.reserve(imports.size());
    for (const ImportLine& import : imports) {
        const auto imported = import.alias.empty() ? imports_.end() : imports_.find(import.alias);
        if (imported == imports_.end() || imported->second.used) {
            lines.push_back(import.line);
        } else {
            lines.push_back("_" + import.line.substr(import.line.find(' ')));
        }
    }
    std::sort(lines.begin(), lines.end());
    std::string header = "package ";
    const std::string_view package = lastSegment(module_, '/');
    if (isGoReservedName(package)) header += kGoRenamePrefix;
    header += package;
    header += '\n';
    for (const std::string& line : lines) {
        header += "import ";
        header += line;
        header += '\n';
    }
    out_ += '\n';
    return out_.take(header);
}

namespace {

std::string translateSource(const ModuleExports& exports, const NameSet& records, const NameSet& members,
                            const Source& source, const std::function<void(const Node&)>& beforeStatement) {
    emitter state(exports, records, members, source.Path, source.Module, source.Enums);
    // The Go text is about as long as the source; room for a quarter more up front, and
    // for the header that goes in front at the end, spares the copies of growing a large
    // file's text step by step. Pages never written cost nothing.
    state.reserve(source.Body.size() + source.Body.size() / 4 + 4096);
    return state.translate(source.Imports, source.Tree, beforeStatement);
}

}  // namespace

std::string translateUnformatted(const ModuleExports& exports, const NameSet& records, const NameSet& members,
                                 const Source& source) {
    return translateSource(exports, records, members, source, {});
}

std::string checkAndTranslateUnformatted(const ModuleExports& exports, const NameSet& records,
                                         const NameSet& members, const NameSet& symbols, const Source& source) {
    StatementValidator checker(source.Path, symbols, source.Imports);
    const NodeList& statements = source.Tree.Children;
    std::size_t checked = 0;
    bool checking = false;
    try {
        return translateSource(exports, records, members, source, [&](const Node& statement) {
            checking = true;
            checker.check(statement);
            checking = false;
            ++checked;
        });
    } catch (const support::Error&) {
        if (checking) throw;
        // A translation failure stands only if the rest of the file passes the checks,
        // whose failures come first wherever they are.
        for (; checked < statements.size(); ++checked) checker.check(statements[checked]);
        throw;
    }
}

void throwCodeGenerationError(const std::string& path, const support::Error& cause) {
    support::rethrowWithPrefix(path + ": geração de código: ", cause);
}

std::string Translate(const ModuleExports& exports, const NameSet& records, const NameSet& members,
                      const Source& source) {
    const std::string text = translateUnformatted(exports, records, members, source);
    try {
        return formatGo(text, source.Path);
    } catch (const support::Error& cause) {
        throwCodeGenerationError(source.Path, cause);
    }
}

}  // namespace compiler
