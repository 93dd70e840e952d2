// Where the time of `velora check` and `velora build` goes on a generated project of
// 100 modules: velora's own work (reading, checking and translating every file), gofmt
// on the generated files, and the Go step (go list -export for check, go build for
// build); once for an unchanged project (the Go build cache holds every package) and
// once after one module was edited. Needs go on PATH.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "timing.h"
#include "gogen/gotool.h"
#include "gogen/project_generation.h"
#include "gogen/stdlib_texts.h"
#include "project_corpus.h"
#include "support/files.h"

namespace {

using bench::secondsOf;

// One velora check and one build of the project at `root`, split into their parts.
void measure(const std::string& root, const char* label, int modules) {
    support::TempDir out("velora-bench-");
    std::vector<std::string> goFiles;
    const double own = secondsOf([&] { bench::translateProject(root, out.path(), goFiles); });
    const double gofmt = secondsOf([&] { compiler::formatGoFiles(goFiles); });
    for (std::string_view name : {"http", "json", "env", "fs"}) {
        compiler::writeLib(out.path(), name, *compiler::stdlibText(name));
    }
    support::writeFile(out.path() + "/go.mod", "module velapp\n\ngo 1.23\n");
    const auto env = compiler::goBuildEnv(compiler::targetOS(), compiler::targetArch());
    const double check = secondsOf([&] { compiler::goCheck(out.path(), env); });
    const double build = secondsOf([&] {
        compiler::goBuild(out.path(), {"build", "-mod=mod", "-trimpath", "-ldflags=-s -w", "-o",
                                       out.path() + "/app.exe", "."},
                          env);
    });
    std::printf("%d modules (%zu files), %s:\n", modules, goFiles.size(), label);
    std::printf("  velora itself: %8.1f ms\n", own * 1e3);
    std::printf("  gofmt:         %8.1f ms\n", gofmt * 1e3);
    std::printf("  go list -export (check): %8.1f ms  velora + gofmt = %5.1f%% of it\n", check * 1e3,
                100 * (own + gofmt) / check);
    std::printf("  go build (build):        %8.1f ms  velora + gofmt = %5.1f%% of it\n", build * 1e3,
                100 * (own + gofmt) / build);
}

}  // namespace

int main(int argc, char** argv) {
    const int modules = argc > 1 ? std::atoi(argv[1]) : 100;
    support::TempDir temp("velora-bench-");
    const std::string root = temp.path() + "/projeto";
    support::makeDirs(root);
    bench::writeProject(root, modules);

    // Warm the Go build cache once, as a developer's machine is after the first build.
    {
        support::TempDir warm("velora-bench-");
        compiler::GenerateEntry(root, warm.path(), "basic", root + "/main.vel");
        compiler::goBuild(warm.path(), {"build", "-mod=mod", "-trimpath", "-o", warm.path() + "/app.exe", "."},
                          compiler::goBuildEnv(compiler::targetOS(), compiler::targetArch()));
    }

    measure(root, "unchanged project", modules);
    // The usual edit-check loop: one module changed, so Go compiles it again. The change
    // is new on every run, or the Go build cache would already hold it.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    support::writeFile(root + "/src/m0/m.vel",
                       bench::moduleText(0) + "\nfn extra() -> int {\n    return " + std::to_string(stamp % 1000000007) + "\n}\n");
    measure(root, "one module edited", modules);
    return 0;
}
