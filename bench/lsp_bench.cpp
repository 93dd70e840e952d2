// Language-server figures, against a real `velora lsp` process:
//   - the time from a didChange of a 10,000-line file to its publishDiagnostics (one
//     small edit that adds or removes a mistake);
//   - the time to open a project of 640 modules: from starting the server, and from
//     didOpen of main.vel, to main.vel's first diagnostics;
//   - the server's resident memory (VmRSS) before and after many edits, and the growth
//     per edit once warm.
// Usage: lsp_bench [velora] [edits] [lines of the edited file in the memory run]
// (defaults: the velora next to this program, 10000 edits, 10000 lines). Linux only:
// it reads /proc. Not a test: it prints the figures.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "corpus.h"
#include "lsp_client.h"
#include "project_corpus.h"
#include "support/files.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string fileUri(const std::string& path) { return "file://" + path; }

std::string programFolder() {
    std::vector<char> buffer(4096);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return ".";
    const std::string self(buffer.data(), static_cast<std::size_t>(n));
    return self.substr(0, self.rfind('/'));
}

int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

// The corpus of the front-end benchmarks cut after the first function that ends at
// or past `lines` lines: a file that checks clean.
std::string sourceOfLines(int lines) {
    std::string text = bench::generateSource(static_cast<std::size_t>(lines) * 40);
    while (lineCount(text) < lines) text = bench::generateSource(text.size() * 2);
    std::size_t at = 0;
    for (int line = 0; line < lines; ++line) at = text.find('\n', at) + 1;
    const std::size_t end = text.find("\n}\n", at == 0 ? 0 : at - 1);
    return end == std::string::npos ? text : text.substr(0, end + 3);
}

void writeToml(const std::string& root) {
    support::writeFile(root + "/velora.toml", "[project]\nname = \"bench\"\nversion = \"1.0.0\"\n\n[build]\ntarget = \"basic\"\n");
}

void initialize(bench::LspClient& server, const std::string& root) {
    const nlohmann::json answer = server.request(
        "initialize", {{"processId", getpid()}, {"rootUri", fileUri(root)}, {"capabilities", nlohmann::json::object()}});
    if (!answer.contains("result")) throw std::runtime_error("initialize failed: " + answer.dump());
    server.notify("initialized", nlohmann::json::object());
}

void open(bench::LspClient& server, const std::string& uri, const std::string& text) {
    server.notify("textDocument/didOpen",
                  {{"textDocument", {{"uri", uri}, {"languageId", "velora"}, {"version", 1}, {"text", text}}}});
}

// A line with a mistake only the type pass finds (no new name, so the checks before
// it pass and the whole file is typed either way), put into a function body and
// taken out again.
const std::string kMistake = "    print(len(1))\n";

// The line before which the mistake goes: a function body's first statement near the
// middle of the text.
int mistakeLine(const std::string& text) {
    std::size_t at = text.find("\n    let total = 0.0\n", text.size() / 2);
    if (at == std::string::npos) at = text.find("\n    let total = 0.0\n");
    return static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n')) + 1;
}

std::string withMistake(const std::string& text) {
    const int line = mistakeLine(text);
    std::size_t at = 0;
    for (int i = 0; i < line; ++i) at = text.find('\n', at) + 1;
    return text.substr(0, at) + kMistake + text.substr(at);
}

// One edit, as a keystroke makes: the odd versions take the mistake out of `line`,
// the even ones put it back, so every edit changes the diagnostics and the server has
// something to publish (it sends diagnostics only when they change).
nlohmann::json edit(const std::string& uri, int version, int line) {
    nlohmann::json change;
    if (version % 2 == 0) {
        change = {{"range", {{"start", {{"line", line}, {"character", 0}}}, {"end", {{"line", line}, {"character", 0}}}}},
                  {"text", kMistake}};
    } else {
        change = {{"range", {{"start", {{"line", line}, {"character", 0}}}, {"end", {{"line", line + 1}, {"character", 0}}}}},
                  {"text", ""}};
    }
    return {{"textDocument", {{"uri", uri}, {"version", version}}}, {"contentChanges", nlohmann::json::array({change})}};
}

// Sends the edit and waits for the diagnostics it brings; the milliseconds between.
double timedEdit(bench::LspClient& server, const std::string& uri, int version, int line) {
    const Clock::time_point start = Clock::now();
    server.notify("textDocument/didChange", edit(uri, version, line));
    const nlohmann::json published = server.waitForDiagnostics(uri);
    const double ms = millisecondsSince(start);
    if (published["params"]["diagnostics"].empty() != (version % 2 == 1)) {
        std::fprintf(stderr, "aviso: diagnósticos inesperados na versão %d: %s\n", version,
                     published["params"]["diagnostics"].dump().c_str());
    }
    return ms;
}

struct Spread {
    double best, median, worst;
};

Spread spreadOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2], values.back()};
}

void changeOfLargeFile(const std::string& velora, const std::string& scratch) {
    const std::string root = scratch + "/grande";
    support::makeDirs(root);
    writeToml(root);
    const std::string text = sourceOfLines(10000);
    support::writeFile(root + "/main.vel", text);
    const std::string uri = fileUri(root + "/main.vel");

    bench::LspClient server(velora, root);
    initialize(server, root);
    const Clock::time_point start = Clock::now();
    open(server, uri, withMistake(text));
    server.waitForDiagnostics(uri);
    const double openMs = millisecondsSince(start);
    std::vector<double> fixing;
    std::vector<double> breaking;
    for (int version = 3; version < 3 + 60; ++version) {
        (version % 2 == 1 ? fixing : breaking).push_back(timedEdit(server, uri, version, mistakeLine(text)));
    }
    std::printf("arquivo de %d linhas (%zu KB): didOpen até diagnósticos %.1f ms\n", lineCount(text), text.size() / 1024,
                openMs);
    for (const auto& [what, times] : {std::pair{"tirando o erro", &fixing}, std::pair{"pondo o erro", &breaking}}) {
        const Spread spread = spreadOf(*times);
        std::printf("  didChange até publishDiagnostics, %s (%zu edições): melhor %.1f ms, mediana %.1f ms, pior %.1f ms\n",
                    what, times->size(), spread.best, spread.median, spread.worst);
    }
    std::printf("  fim: status %d\n", server.stop());
}

void openOfProject(const std::string& velora, const std::string& scratch) {
    const std::string root = scratch + "/projeto";
    support::makeDirs(root);
    writeToml(root);
    bench::writeProject(root, 640);
    // A mistake at the end of main, so that its diagnostics come once every module
    // it calls has been read and typed.
    std::string main = support::readFile(root + "/main.vel");
    main.insert(main.rfind("}\n"), kMistake);
    const std::string uri = fileUri(root + "/main.vel");

    const Clock::time_point start = Clock::now();
    bench::LspClient server(velora, root);
    initialize(server, root);
    const Clock::time_point opened = Clock::now();
    open(server, uri, main);
    const nlohmann::json published = server.waitForDiagnostics(uri);
    const double fromOpen = millisecondsSince(opened);
    const double fromStart = millisecondsSince(start);
    std::printf("projeto de 640 módulos: início do servidor até diagnósticos de main.vel %.1f ms (didOpen até eles %.1f ms,"
                " %zu diagnósticos)\n",
                fromStart, fromOpen, published["params"]["diagnostics"].size());
    std::printf("  fim: status %d\n", server.stop());
}

void memoryOverEdits(const std::string& velora, const std::string& scratch, int edits, int lines) {
    const std::string root = scratch + "/memoria";
    support::makeDirs(root);
    writeToml(root);
    const std::string text = sourceOfLines(lines);
    support::writeFile(root + "/main.vel", text);
    const std::string uri = fileUri(root + "/main.vel");

    bench::LspClient server(velora, root);
    initialize(server, root);
    open(server, uri, withMistake(text));
    server.waitForDiagnostics(uri);
    const long before = server.residentKiB();
    const int warm = std::min(edits, 100);
    long afterWarm = before;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < edits; ++i) {
        timedEdit(server, uri, i + 3, mistakeLine(text));
        if (i + 1 == warm) afterWarm = server.residentKiB();
    }
    const double seconds = millisecondsSince(start) / 1000;
    const long after = server.residentKiB();
    std::printf("memória em %d edições de um arquivo de %d linhas (%.1f s, %.2f ms por edição): VmRSS %ld KiB antes, "
                "%ld KiB depois de %d, %ld KiB depois de todas",
                edits, lineCount(text), seconds, seconds * 1000 / edits, before, afterWarm, warm, after);
    if (edits > warm) {
        std::printf(" (%.1f bytes por edição depois das %d primeiras)", static_cast<double>(after - afterWarm) * 1024.0 / (edits - warm),
                    warm);
    }
    std::printf("\n  fim: status %d\n", server.stop());
}

}  // namespace

int main(int argc, char** argv) {
    // Absolute: the server starts in the project's folder.
    const std::string velora = std::filesystem::absolute(argc > 1 ? argv[1] : programFolder() + "/velora").string();
    const int edits = argc > 2 ? std::atoi(argv[2]) : 10000;
    const int lines = argc > 3 ? std::atoi(argv[3]) : 10000;
    try {
        const support::TempDir scratch("velora-lsp-bench-");
        changeOfLargeFile(velora, scratch.path());
        openOfProject(velora, scratch.path());
        memoryOverEdits(velora, scratch.path(), edits, lines);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lsp_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
