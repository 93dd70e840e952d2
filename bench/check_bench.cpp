// Where the time of `velora check` goes on a generated project of 100 modules:
// velora's own work (reading, checking and translating every file), gofmt on the
// generated files, and go build; once for an unchanged project (the Go build cache
// holds every package) and once after one module was edited. Needs go on PATH.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "check/module_symbols.h"
#include "check/validate.h"
#include "gogen/gotool.h"
#include "gogen/project_generation.h"
#include "gogen/stdlib_texts.h"
#include "gogen/translate.h"
#include "support/files.h"
#include "syntax/source.h"

namespace {

std::string moduleText(int m) {
    const std::string n = std::to_string(m);
    std::string text = "module m" + n + "\n\nenum Estado { Novo, Pago, Enviado }\n\n";
    text += "struct Item {\n    nome: string\n    preço: float\n    quantidade: int\n}\n\n";
    for (int f = 0; f < 8; ++f) {
        const std::string k = std::to_string(f);
        text += "fn passo" + k + "(itens: []int, taxa: float) -> float {\n    let total = 0.0\n";
        text += "    for item in itens {\n        if item > " + k + " && taxa < 2.5 {\n";
        text += "            total += taxa * 1.5\n        } else {\n            total -= 1.0\n        }\n    }\n";
        text += "    let estado = Estado.Pago\n    print(f\"passo " + k + " {total}\", estado)\n    return total\n}\n\n";
    }
    text += "pub fn executar() -> float {\n    let item = Item(\"caneta\", 2.5, 3)\n    print(item.nome)\n";
    text += "    return passo0([1, 2, 3], item.preço) + passo7([4, 5], 1.0)\n}\n";
    return text;
}

void writeProject(const std::string& root, int modules) {
    std::string main;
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

double secondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// velora's own share: everything GenerateEntry does except gofmt.
void translateAll(const std::string& root, const std::string& out, std::vector<std::string>& goFiles) {
    const compiler::ResolvedSources resolved = compiler::resolveSources(root, root + "/main.vel");
    const auto modules = compiler::collectModuleSymbols(resolved.sources);
    for (std::size_t i = 0; i < resolved.sources.size(); ++i) {
        const compiler::Source& source = resolved.sources[i];
        const compiler::ModuleSymbols& module = modules.at(source.Module);
        compiler::validate(source.Tree, source.Path, module.symbols, source.Imports);
        const std::string text = compiler::translateUnformatted(resolved.exports, module.records, module.members,
                                                                source.Path, source.Module, source.Imports,
                                                                source.Tree, source.Enums);
        const std::string dir = source.Module == "main" ? out : out + "/src/" + source.Module;
        support::makeDirs(dir);
        goFiles.push_back(dir + "/source" + std::to_string(i) + ".go");
        support::writeFile(goFiles.back(), text);
    }
}

// One velora check of the project at `root`, split into its three parts.
void measure(const std::string& root, const char* label, int modules) {
    support::TempDir out("velora-bench-");
    std::vector<std::string> goFiles;
    const double own = secondsOf([&] { translateAll(root, out.path(), goFiles); });
    const double gofmt = secondsOf([&] { compiler::formatGoFiles(goFiles); });
    for (std::string_view name : {"http", "json", "env", "fs"}) {
        compiler::writeLib(out.path(), name, *compiler::stdlibText(name));
    }
    support::writeFile(out.path() + "/go.mod", "module velapp\n\ngo 1.23\n");
    const double build = secondsOf([&] {
        compiler::goBuild(out.path(), {"build", "-mod=mod", "-trimpath", "-ldflags=-s -w", "-o",
                                       out.path() + "/app.exe", "."},
                          compiler::goBuildEnv(compiler::targetOS(), compiler::targetArch()));
    });
    const double total = own + gofmt + build;
    std::printf("velora check on %d modules (%zu files), %s:\n", modules, goFiles.size(), label);
    std::printf("  velora itself: %8.1f ms  %5.1f%%\n", own * 1e3, 100 * own / total);
    std::printf("  gofmt:         %8.1f ms  %5.1f%%\n", gofmt * 1e3, 100 * gofmt / total);
    std::printf("  go build:      %8.1f ms  %5.1f%%\n", build * 1e3, 100 * build / total);
}

}  // namespace

int main(int argc, char** argv) {
    const int modules = argc > 1 ? std::atoi(argv[1]) : 100;
    support::TempDir temp("velora-bench-");
    const std::string root = temp.path() + "/projeto";
    support::makeDirs(root);
    writeProject(root, modules);

    // Warm the Go build cache once, as a developer's machine is after the first build.
    {
        support::TempDir warm("velora-bench-");
        compiler::GenerateEntry(root, warm.path(), "basic", root + "/main.vel");
        compiler::goBuild(warm.path(), {"build", "-mod=mod", "-trimpath", "-o", warm.path() + "/app.exe", "."},
                          compiler::goBuildEnv(compiler::targetOS(), compiler::targetArch()));
    }

    measure(root, "unchanged project: go build only links", modules);
    // The usual edit-check loop: one module changed, so go build compiles it again. The
    // change is new on every run, or the Go build cache would already hold it.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    support::writeFile(root + "/src/m0/m.vel",
                       moduleText(0) + "\nfn extra() -> int {\n    return " + std::to_string(stamp % 1000000007) + "\n}\n");
    measure(root, "one module edited: go build compiles it", modules);
    return 0;
}
