// The whole front end, from files on disk to Go text, on small projects built from
// the input. The input is cut at separator lines that start with "%%": the part
// before the first one is main.vel, each later part is a file of a module folder
// src/<key>/, where <key> is what follows "%% " on its separator line ("shop/cart"),
// or m<N> when that is not a valid key. Parts naming the same key share the folder,
// as the files of one module do.
//
// Every stage that `velora check` runs before handing the module to the Go toolchain
// runs here in the same order: reading and resolving the modules, the whole-program
// passes, the module symbols, then per file validate, the library rules of the target
// and the translation to Go. gofmt and go are never started. Each stage may stop at
// its first support::Error; any other failure is a fault. The project folder is
// removed on every way out, errors included.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "check/module_symbols.h"
#include "check/validate.h"
#include "gogen/project_generation.h"
#include "gogen/translate.h"
#include "support/error.h"
#include "support/files.h"
#include "syntax/source.h"
#include "syntax/tree_arena.h"
#include "types/check_types.h"

namespace {

constexpr std::size_t kMaxFiles = 8;

struct Part {
    std::string key;  // empty for main.vel
    std::string_view text;
};

bool isKeySegment(std::string_view s) {
    if (s.empty() || s.size() > 16 || s[0] < 'a' || s[0] > 'z') return false;
    for (char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// "a", "a/b" or "a/b/c" with segments as in module names; anything else is refused.
bool isKey(std::string_view key) {
    int segments = 0;
    for (;;) {
        const std::size_t slash = key.find('/');
        if (!isKeySegment(key.substr(0, slash)) || ++segments > 3) return false;
        if (slash == std::string_view::npos) return true;
        key.remove_prefix(slash + 1);
    }
}

std::vector<Part> splitParts(std::string_view input) {
    std::vector<Part> parts{{std::string(), {}}};
    std::size_t start = 0;
    std::size_t lineStart = 0;
    while (lineStart <= input.size()) {
        std::size_t lineEnd = input.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = input.size();
        const std::string_view line = input.substr(lineStart, lineEnd - lineStart);
        if (line.substr(0, 2) == "%%" && parts.size() < kMaxFiles) {
            parts.back().text = input.substr(start, lineStart - start);
            std::string_view key = line.substr(2);
            if (!key.empty() && key[0] == ' ') key.remove_prefix(1);
            parts.push_back({isKey(key) ? std::string(key) : "m" + std::to_string(parts.size()), {}});
            start = std::min(lineEnd + 1, input.size());
        }
        lineStart = lineEnd + 1;
    }
    parts.back().text = input.substr(start);
    return parts;
}

// A file's Go text, or its failure.
template <typename Work>
std::string outcomeOf(Work work) {
    try {
        return "text:" + work();
    } catch (const support::Error& failure) {
        return "error:" + std::string(failure.text());
    }
}

void generate(const std::string& root) {
    const compiler::ResolvedSources resolved = compiler::resolveSources(root, support::joinPath(root, "main.vel"));
    const std::map<std::string, compiler::ModuleSymbols> modules = compiler::collectModuleSymbols(resolved.sources);
    bool frontend = false;
    for (const compiler::Source& source : resolved.sources) {
        for (const std::string& imported : source.Imports) frontend = frontend || imported == "web";
    }
    for (const compiler::Source& source : resolved.sources) {
        const compiler::ModuleSymbols& module = modules.at(source.Module);
        const std::string separate = outcomeOf([&] {
            compiler::validate(source.Tree, source.Path, module.symbols, source.Imports);
            return compiler::translateUnformatted(resolved.exports, module.records, module.members, source);
        });
        // The checks run in the translation's walk must end as the two walks in turn do.
        const std::string fused = outcomeOf([&] {
            return compiler::checkAndTranslateUnformatted(resolved.exports, module.records, module.members,
                                                          module.symbols, source);
        });
        if (fused != separate) std::abort();
        // The target is "frontend" when some file imports web, so both kinds of project are reached.
        compiler::checkLibraries(source, frontend ? "frontend" : "basic");
        if (separate.starts_with("error:")) return;  // the first failing file ends the build
    }
    // Every program the checks and the translation accept goes through the type pass,
    // which must end with its list of errors whatever the program; the facts tools ask
    // for must not change that list.
    compiler::TypeFacts facts;
    const std::vector<compiler::TypeError> plain = compiler::findTypeErrors(resolved.sources, resolved.exports);
    const std::vector<compiler::TypeError> noted =
        compiler::findTypeErrors(resolved.sources, resolved.exports, &facts);
    if (plain.size() != noted.size()) std::abort();
    for (std::size_t i = 0; i < plain.size(); ++i) {
        if (plain[i].text() != noted[i].text()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<Part> parts = splitParts(std::string_view(reinterpret_cast<const char*>(data), size));
    // Trees of one input are dropped with it: the fuzzer runs millions of inputs.
    compiler::TreeArena arena;
    const compiler::TreeArenaScope scope(arena);
    const support::TempDir project("velora-fuzz-");
    try {
        support::writeFile(support::joinPath(project.path(), "main.vel"), parts.front().text);
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const std::string dir = support::joinPath(support::joinPath(project.path(), "src"), parts[i].key);
            support::makeDirs(dir);
            support::writeFile(support::joinPath(dir, "part" + std::to_string(i) + ".vel"), parts[i].text);
        }
        generate(project.path());
    } catch (const support::Error&) {
    }
    return 0;
}
