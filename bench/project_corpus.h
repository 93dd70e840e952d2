// Generates a project of many modules for the benchmarks: main.vel imports and calls
// every module src/m<N>/m.vel, each with an enum, a struct and nine functions; and
// velora's own work on such a project.
#pragma once

#include <string>
#include <vector>

#include "check/module_symbols.h"
#include "check/validate.h"
#include "gogen/translate.h"
#include "support/files.h"
#include "syntax/source.h"

namespace bench {

// Builds the text of module m<N>: an enum Estado, a struct Item, eight functions passo0 to passo7
// and the public executar.
inline std::string moduleText(int m) {
    const std::string n = std::to_string(m);
    std::string text = "module m" + n + "\n\nenum Estado { Novo, Pago, Enviado }\n\n";
    text += "struct Item {\n    nome: string\n    preço: float\n    quantidade: int\n}\n\n";
    // Each function compares against its own index, so the eight bodies differ; for f = 3 the
    // condition reads "item > 3" and the print label "passo 3".
    for (int f = 0; f < 8; ++f) {
        const std::string k = std::to_string(f);
        text += "fn passo" + k + "(itens: []int, taxa: float) -> float {\n    let total = 0.0\n";
        text += "    for item in itens {\n        if item > " + k + " && taxa < 2.5 {\n";
        text += "            total += taxa * 1.5\n        } else {\n            total -= 1.0\n        }\n    }\n";
        text += "    let estado = Estado.Pago\n    print(f\"passo " + k + " {total}\", estado)\n    return total\n}\n\n";
    }
    // executar is the only pub function and calls passo0 and passo7, so the loop above must keep
    // running to at least f = 7.
    text += "pub fn executar() -> float {\n    let item = Item(\"caneta\", 2.5, 3)\n    print(item.nome)\n";
    text += "    return passo0([1, 2, 3], item.preço) + passo7([4, 5], 1.0)\n}\n";
    return text;
}

inline void writeProject(const std::string& root, int modules) {
    std::string main;
    // Every module gets an import line first, then main calls each one's executar; with modules =
    // 0 main.vel holds only an empty main.
    for (int m = 0; m < modules; ++m) main += "import app.m" + std::to_string(m) + "\n";
    main += "\nfn main() {\n";
    for (int m = 0; m < modules; ++m) main += "    print(m" + std::to_string(m) + ".executar())\n";
    main += "}\n";
    support::writeFile(support::joinPath(root, "main.vel"), main);
    for (int m = 0; m < modules; ++m) {
        const std::string dir = root + "/src/m" + std::to_string(m);
        support::makeDirs(dir);
        support::writeFile(dir + "/m.vel", moduleText(m));
    }
}

// velora's own share: everything GenerateEntry does except gofmt.
inline void translateProject(const std::string& root, const std::string& out, std::vector<std::string>& goFiles) {
    // Sources are resolved from main.vel, then symbol tables are gathered per module before any
    // source is checked, because checking one source reads its whole module's records, members and
    // symbols.
    const compiler::ResolvedSources resolved = compiler::resolveSources(root, root + "/main.vel");
    const auto modules = compiler::collectModuleSymbols(resolved.sources);
    for (std::size_t i = 0; i < resolved.sources.size(); ++i) {
        const compiler::Source& source = resolved.sources[i];
        const compiler::ModuleSymbols& module = modules.at(source.Module);
        const std::string text = compiler::checkAndTranslateUnformatted(resolved.exports, module.records,
                                                                        module.members, module.symbols, source);
        // The main module goes straight under out, the others under out/src/<Module>, mirroring
        // the input layout.
        const std::string dir = source.Module == "main" ? out : out + "/src/" + source.Module;
        support::makeDirs(dir);
        // The index i runs over all sources, so every file name is unique even when a module has
        // several sources; goFiles keeps the paths in order for the caller.
        goFiles.push_back(dir + "/source" + std::to_string(i) + ".go");
        support::writeFile(goFiles.back(), text);
    }
}

}  // namespace bench
