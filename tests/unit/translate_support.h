// Builds of one or more source texts prepared the way the project generator prepares
// them (enum pass, module symbols, exports table) and handed to the Go translation.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "check/module_symbols.h"
#include "check/passes.h"
#include "check/validate.h"
#include "gogen/translate.h"
#include "source_builder.h"
#include "support/error.h"

namespace testing_support {

struct TranslationInput {
    TranslationInput(std::string text_, std::vector<std::string> imports_ = {}, std::string path_ = "main.vel",
                     std::string module_ = "main")
        : text(std::move(text_)), imports(std::move(imports_)), path(std::move(path_)), module(std::move(module_)) {}

    std::string text;
    std::vector<std::string> imports;
    std::string path;
    std::string module;
};

class TranslationBuild {
public:
    explicit TranslationBuild(const std::vector<TranslationInput>& inputs) : TranslationBuild(fromTexts(inputs), 0) {}

    // As the module resolution does, with the generic pass before the enum pass.
    static TranslationBuild specialized(const std::vector<TranslationInput>& inputs) {
        std::vector<compiler::Source> sources = fromTexts(inputs);
        compiler::specializeGenerics(sources);
        return TranslationBuild(std::move(sources), 0);
    }

    // Sources already read (Path, Module, Imports, Exports and Tree filled).
    static TranslationBuild fromSources(std::vector<compiler::Source> sources) {
        return TranslationBuild(std::move(sources), 0);
    }

private:
    TranslationBuild(std::vector<compiler::Source> sources, int) : sources_(std::move(sources)) {
        for (const compiler::Source& source : sources_) {
            exports_[source.Module].insert(source.Exports.begin(), source.Exports.end());
        }
        compiler::prepareEnums(sources_);
        // Gathered here rather than by collectModuleSymbols, whose duplicate check would
        // hide the translation's own rule for functions declared twice.
        for (const compiler::Source& source : sources_) {
            compiler::ModuleSymbols& module = symbols_[source.Module];
            for (const compiler::Node& node : source.Tree.Children) {
                if (isSymbol(node.Kind)) module.symbols.insert(compiler::declaredName(node));
                if (node.Kind != compiler::NodeKind::Struct && node.Kind != compiler::NodeKind::Class) continue;
                module.records.insert(node.Value);
                for (const compiler::Node& member : node.Children) module.members.insert(member.Value);
            }
        }
    }

public:
    std::string unformatted(std::size_t index = 0) const {
        const compiler::Source& s = sources_.at(index);
        const compiler::ModuleSymbols& module = symbols_.at(s.Module);
        return compiler::translateUnformatted(exports_, module.records, module.members, s);
    }

    // The name and scope checks and the translation as two walks, one after the other.
    std::string checkedThenTranslated(std::size_t index = 0) const {
        const compiler::Source& s = sources_.at(index);
        const compiler::ModuleSymbols& module = symbols_.at(s.Module);
        compiler::validate(s.Tree, s.Path, module.symbols, s.Imports);
        return compiler::translateUnformatted(exports_, module.records, module.members, s);
    }

    // The same in one walk.
    std::string checkedAndTranslated(std::size_t index = 0) const {
        const compiler::Source& s = sources_.at(index);
        const compiler::ModuleSymbols& module = symbols_.at(s.Module);
        return compiler::checkAndTranslateUnformatted(exports_, module.records, module.members, module.symbols, s);
    }

    std::string formatted(std::size_t index = 0) const {
        const compiler::Source& s = sources_.at(index);
        const compiler::ModuleSymbols& module = symbols_.at(s.Module);
        return compiler::Translate(exports_, module.records, module.members, s);
    }

    const std::vector<compiler::Source>& sources() const { return sources_; }

private:
    static bool isSymbol(compiler::NodeKind kind) {
        using compiler::NodeKind;
        return kind == NodeKind::Fn || kind == NodeKind::Struct || kind == NodeKind::Class ||
               kind == NodeKind::Const || kind == NodeKind::Enum;
    }

    static std::vector<compiler::Source> fromTexts(const std::vector<TranslationInput>& inputs) {
        std::vector<compiler::Source> sources;
        for (const TranslationInput& input : inputs) {
            compiler::Source source = sourceFromText(input.path, input.module, input.text);
            source.Imports = input.imports;
            for (const compiler::Node& node : source.Tree.Children) {
                if (node.Kind == compiler::NodeKind::Fn && node.Value.rfind("pub ", 0) == 0) {
                    const std::string name(node.Value.substr(4));
                    source.Exports[name] = compiler::exportedName(name);
                }
            }
            sources.push_back(std::move(source));
        }
        return sources;
    }

    std::vector<compiler::Source> sources_;
    compiler::ModuleExports exports_;
    std::map<std::string, compiler::ModuleSymbols> symbols_;
};

// The error text of `action`, or "ok".
inline std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const support::Error& e) {
        return std::string(e.text());
    }
    return "ok";
}

}  // namespace testing_support
