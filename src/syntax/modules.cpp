// The module graph: from the entry file through every app.* import to the folders
// under src, depth first, with cycle detection.
#include <set>

#include "check/passes.h"
#include "platform/interrupt.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"
#include "syntax/header_patterns.h"
#include "syntax/source.h"

namespace compiler {
namespace {

using support::Error;

class moduleResolver {
public:
    explicit moduleResolver(const std::string& root) : root_(root) {}

    ResolvedSources run(const std::string& entry) {
        result_.sources.push_back(Read(entry, "main"));
        result_.exports["main"] = result_.sources.front().Exports;
        visit(0);
        return std::move(result_);
    }

private:
    // Follows the imports of the source at `index` (sources may be appended meanwhile).
    void visit(std::size_t index) {
        const std::vector<std::string> imports = result_.sources[index].Imports;
        for (const std::string& imported : imports) {
            if (!support::hasPrefix(imported, "app.")) continue;
            const std::vector<std::string_view> parts =
                support::split(std::string_view(imported).substr(4), '.');
            std::string key;
            for (std::string_view part : parts) {
                if (!isModulePart(part)) throw Error("módulo inválido: " + imported);
                if (!key.empty()) key += '/';
                key += part;
            }
            if (inProgress_.count(key) != 0) throw Error("dependência circular: " + key);
            if (done_.count(key) != 0) continue;
            inProgress_.insert(key);
            const std::size_t first = result_.sources.size();
            readModule(key, std::string(parts.back()));
            const std::size_t end = result_.sources.size();
            for (std::size_t i = first; i < end; ++i) visit(i);
            inProgress_.erase(key);
            done_.insert(key);
        }
    }

    // Reads every .vel file directly inside the module's folder, in name order.
    void readModule(const std::string& key, const std::string& lastPart) {
        const std::string dir = support::joinPath(support::joinPath(root_, "src"), key);
        std::vector<support::DirEntry> entries;
        try {
            entries = support::listDir(dir);
        } catch (const Error& e) {
            support::rethrowWithPrefix("módulo " + key + ": ", e);
        }
        auto& exports = result_.exports[key];
        std::vector<Source> sources;
        for (const support::DirEntry& entry : entries) {
            if (entry.kind == support::WalkEntry::Kind::Directory) continue;
            if (!support::hasSuffix(entry.name, ".vel")) continue;
            platform::throwIfInterrupted();  // a large project stops at Ctrl+C between files
            Source source = Read(support::joinPath(dir, entry.name), lastPart);
            source.Module = key;
            for (const auto& [name, exported] : source.Exports) {
                if (!exports.emplace(name, exported).second) throw duplicateExport(source, key, name);
            }
            sources.push_back(std::move(source));
        }
        if (sources.empty()) throw Error("módulo vazio: " + key);
        for (Source& source : sources) result_.sources.push_back(std::move(source));
    }

    // A folder src/main shares its key with the entry file, so a public function
    // there may repeat one of main.vel: that is a repeated declaration of one
    // module, reported where it is repeated. Two files of another module keep the
    // module-level message.
    static Error duplicateExport(const Source& source, const std::string& key, const std::string& name) {
        if (key == "main") {
            return Error(source.Path + ":" + std::to_string(publicFunctionLine(source, name)) +
                         ": E003 símbolo duplicado: " + name);
        }
        return Error("exportação duplicada: " + key + "." + name);
    }

    std::string root_;
    ResolvedSources result_;
    std::set<std::string> inProgress_;
    std::set<std::string> done_;
};

}  // namespace

int publicFunctionLine(const Source& source, std::string_view name) {
    int line = 0;  // the last one, as Exports keeps the last of a file
    for (const Node& node : source.Tree.Children) {
        if (node.Kind == NodeKind::Fn && node.Value.view().starts_with("pub ") && declaredName(node) == name) {
            line = node.Line;
        }
    }
    return line;
}

ResolvedSources resolveSources(const std::string& root, const std::string& entry) {
    ResolvedSources resolved = moduleResolver(root).run(entry);
    specializeGenericsAndPrepareEnums(resolved.sources);
    return resolved;
}

}  // namespace compiler
