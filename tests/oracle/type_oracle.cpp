// The type oracle: checks the promise of the type pass against the Go compiler on
// mutants of the project's own valid programs. For each mutant the program is
// generated with and without the type pass; the translation made without it goes to
// `go build`. The type pass must accept exactly what Go builds: accepted but Go
// fails, or refused but Go builds, is a disagreement.
//
// velora_type_oracle <seconds> <first seed> [count]
//
// A run without a count starts with the probes (probe_declarations.cpp), each added
// to the basic template, then mutates the programs from the first seed on until the
// time is up.
//
// Seeds are numbered; each number picks the program, the file and the mutation, so a
// disagreement is replayed with its number and a count of 1 (a count of at most 5
// shows every mutant). With a count, the time left after the mutants goes to making
// each disagreeing program smaller.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "gogen/project_generation.h"
#include "oracle/go_verdict.h"
#include "oracle/mutant.h"
#include "oracle/probes.h"
#include "oracle/reduce.h"
#include "oracle/report.h"
#include "platform/interrupt.h"
#include "support/error.h"
#include "support/files.h"

namespace oracle {
namespace {

using Clock = std::chrono::steady_clock;
using support::joinPath;

constexpr int kGoTimeoutSeconds = 180;
constexpr std::size_t kBatchSize = 24;
// A step (one generation, or one go run) that takes longer than this is a hang.
constexpr int kStallSeconds = 300;

std::atomic<std::uint64_t> currentSeed{0};
std::atomic<bool> currentIsProbe{false};
std::atomic<long long> stepStarted{0};  // seconds on the steady clock; 0 when idle
std::string watchedRoot;                // removed by the watchdog before it ends the run

long long nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::now().time_since_epoch()).count();
}

// Names the seed being worked on when velora's code crashes inside this process.
void onCrash(int signal) {
    char text[64] = "\nfalha do processo na ";
    std::size_t len = 0;
    while (text[len] != '\0') ++len;
    for (const char* word = currentIsProbe.load() ? "sonda " : "semente "; *word != '\0'; ++word) text[len++] = *word;
    char digits[24];
    int n = 0;
    std::uint64_t seed = currentSeed.load();
    do {
        digits[n++] = static_cast<char>('0' + seed % 10);
        seed /= 10;
    } while (seed != 0);
    while (n > 0) text[len++] = digits[--n];
    text[len++] = '\n';
    [[maybe_unused]] const ssize_t written = ::write(2, text, len);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void watchdog() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long long started = stepStarted.load();
        if (started != 0 && nowSeconds() - started > kStallSeconds) {
            std::cerr << "velora_type_oracle: parado na " << (currentIsProbe.load() ? "sonda " : "semente ")
                      << currentSeed.load() << " há mais de "
                      << kStallSeconds << " s" << std::endl;
            try {
                support::removeAll(watchedRoot);
            } catch (...) {
            }
            std::_Exit(1);
        }
    }
}

// Judges a batch of generated mutants with Go and reports each disagreement. A
// candidate found by the batch compile is confirmed by a real `go build` of its own.
// With `reduceUntil`, a disagreement is also shown as the smallest program found
// before then that still disagrees the same way.
void judge(std::vector<Mutant>& batch, const GoJudge& go, const std::string& root, std::size_t number, Tally& tally,
           bool verbose, std::optional<Clock::time_point> reduceUntil) {
    std::vector<std::string> dirs;
    std::vector<bool> frontend;
    for (const Mutant& m : batch) {
        dirs.push_back(m.uncheckedDir);
        frontend.push_back(m.project.target == "frontend");
    }
    currentSeed = batch.front().seed;
    currentIsProbe = batch.front().probe;
    stepStarted = nowSeconds();
    const std::vector<std::optional<GoVerdict>> verdicts =
        go.compileAll(dirs, frontend, joinPath(root, "batch" + std::to_string(number)));
    for (std::size_t k = 0; k < batch.size(); ++k) {
        const Mutant& m = batch[k];
        currentSeed = m.seed;
        currentIsProbe = m.probe;
        stepStarted = nowSeconds();
        GoVerdict verdict = verdicts[k] ? *verdicts[k] : go.build(m.uncheckedDir, frontend[k]);
        if (verdicts[k] && verdict.builds != m.accepted) verdict = go.build(m.uncheckedDir, frontend[k]);
        support::removeAll(m.uncheckedDir);
        const std::string kind = disagreementKind(m, verdict);
        if (kind.empty()) {
            if (verbose) report(m, verdict, "concordam");
            continue;
        }
        tally.add(m, &Counts::disagreements);
        const std::string title = m.accepted ? "divergência: aceito pelos tipos, o Go falha"
                                             : "divergência: recusado pelos tipos, o Go compila";
        std::vector<std::string>& labels = tally.kinds[kind];
        labels.push_back(labelOf(m));
        if (labels.size() > kFullReportsPerKind) {
            std::cout << "\n" << title << ": " << labelOf(m) << " (" << kind << ")" << std::endl;
            continue;
        }
        report(m, verdict, title);
        if (reduceUntil) {
            stepStarted = 0;  // each try is a step of its own, bounded by the go timeout
            const auto [smaller, smallerVerdict] = reduce(m, verdict, kind, go, root, *reduceUntil);
            report(smaller, smallerVerdict, "reduzido");
        }
    }
    stepStarted = 0;
}

// Generates one mutant and counts it; true when it goes on to Go.
bool prepare(Mutant& m, const std::string& root, Tally& tally, bool verbose) {
    generate(m, root);
    if (!m.internalError.empty()) {
        tally.add(m, &Counts::disagreements);
        printHeader(m, "falha interna do velora");
        std::cout << m.internalError << "\n";
        printSource(m);
        return false;
    }
    if (!m.earlierError.empty()) {
        tally.add(m, &Counts::refusedEarlier);
        if (verbose) {
            printHeader(m, "recusado antes dos tipos");
            std::cout << withoutProjectDir(m.earlierError, m.projectDir) << "\n";
            printSource(m);
        }
        return false;
    }
    tally.add(m, m.accepted ? &Counts::accepted : &Counts::refusedByTypes);
    return true;
}

// The seed programs that velora accepts and Go builds; the others are named and left out.
std::vector<Project> validSeeds(const std::vector<Project>& all, const GoJudge& go, const std::string& root) {
    std::vector<std::string> dirs;
    std::vector<std::size_t> generated;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string projectDir = joinPath(root, "seed" + std::to_string(i));
        const std::string out = joinPath(root, "seedgo" + std::to_string(i));
        writeProject(all[i], projectDir);
        support::makeDirs(out);
        try {
            compiler::GenerateEntry(projectDir, out, all[i].target, joinPath(projectDir, all[i].entry), true);
            dirs.push_back(out);
            generated.push_back(i);
        } catch (const support::Error& e) {
            std::cout << "programa descartado: " << all[i].name << ": " << withoutProjectDir(e.what(), projectDir)
                      << "\n";
            support::removeAll(out);
        }
        support::removeAll(projectDir);
    }
    std::vector<bool> frontend;
    for (std::size_t i : generated) frontend.push_back(all[i].target == "frontend");
    const std::vector<std::optional<GoVerdict>> verdicts = go.compileAll(dirs, frontend, joinPath(root, "seedbatch"));
    std::vector<Project> valid;
    for (std::size_t k = 0; k < dirs.size(); ++k) {
        const GoVerdict verdict = verdicts[k] ? *verdicts[k] : go.build(dirs[k], frontend[k]);
        if (verdict.builds) {
            valid.push_back(all[generated[k]]);
        } else {
            std::cout << "programa descartado (go build): " << all[generated[k]].name << "\n" << verdict.messages;
        }
        support::removeAll(dirs[k]);
    }
    return valid;
}


int run(int seconds, std::uint64_t firstSeed, std::optional<std::uint64_t> count) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    const GoJudge go(kGoTimeoutSeconds);
    const support::TempDir temp("velora-oracle-");
    watchedRoot = temp.path();
    // velora's formatter cache goes into the run's own folder, not the user's.
    const std::string cache = joinPath(temp.path(), "cache");
    support::makeDirs(cache, 0700);
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    std::thread(watchdog).detach();

    const std::vector<Project> all = loadSeedProjects(VELORA_SOURCE_DIR, joinPath(temp.path(), "templates"));
    stepStarted = nowSeconds();
    const std::vector<Project> pool = validSeeds(all, go, temp.path());
    stepStarted = 0;
    std::cout << "programas de partida: " << pool.size() << " de " << all.size() << "; semente inicial " << firstSeed
              << std::endl;
    if (pool.empty()) throw support::Error("nenhum programa do projeto compila");

    const bool verbose = count && *count <= 5;
    const std::optional<Clock::time_point> reduceUntil =
        count ? std::optional<Clock::time_point>(deadline) : std::nullopt;
    Tally tally;
    std::size_t batches = 0;
    // Mutants from `next` (nothing when there are no more) in batches, while time is left.
    const auto runAll = [&](const auto& next) {
        bool done = false;
        while (!done && Clock::now() < deadline && !platform::interruptRequested()) {
            std::vector<Mutant> batch;
            while (batch.size() < kBatchSize && Clock::now() < deadline && !platform::interruptRequested()) {
                stepStarted = nowSeconds();
                std::optional<std::optional<Mutant>> mutant = next();
                if (!mutant) {
                    done = true;
                    break;
                }
                if (*mutant) {
                    tally.add(**mutant, &Counts::programs);
                    if (prepare(**mutant, temp.path(), tally, verbose)) batch.push_back(std::move(**mutant));
                }
                stepStarted = 0;
            }
            stepStarted = 0;
            if (!batch.empty()) judge(batch, go, temp.path(), batches++, tally, verbose, reduceUntil);
        }
    };

    // A full run starts with every probe, added to the basic template (the front-end
    // template for the web package's probes).
    std::size_t probes = 0;
    if (!count) {
        const auto named = [&](std::string_view name) -> const Project& {
            const auto found = std::find_if(pool.begin(), pool.end(), [&](const Project& p) { return p.name == name; });
            return found != pool.end() ? *found : pool.front();
        };
        const Project& basic = named("velora new basic");
        const Project& frontend = named("velora new frontend");
        runAll([&]() -> std::optional<std::optional<Mutant>> {
            if (probes == probeDeclarations().size()) return std::nullopt;
            currentSeed = probes;
            currentIsProbe = true;
            const bool web = probeDeclarations()[probes].rfind("import web\n", 0) == 0;
            return std::optional<Mutant>(makeProbe(probes++, web ? frontend : basic));
        });
    }
    std::uint64_t seed = firstSeed;
    runAll([&]() -> std::optional<std::optional<Mutant>> {
        if (count && seed - firstSeed >= *count) return std::nullopt;
        currentSeed = seed;
        currentIsProbe = false;
        return makeMutant(seed++, pool);
    });
    printTally(tally, !count || *count > 5);
    const Counts& c = tally.total;
    std::cout << "\nsondas: " << probes << " de " << probeDeclarations().size() << "; sementes " << firstSeed
              << " a " << (seed - 1) << "\n"
              << "programas: " << c.programs << ", recusados antes dos tipos: " << c.refusedEarlier
              << ", aceitos: " << c.accepted << ", recusados pelos tipos: " << c.refusedByTypes
              << ", divergências: " << c.disagreements << std::endl;
    if (platform::interruptRequested()) return 130;
    return c.disagreements > 0 ? 1 : 0;
}

std::optional<std::uint64_t> number(const char* text) {
    const std::string s(text);
    if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoull(s);
}

}  // namespace
}  // namespace oracle

int main(int argc, char** argv) {
    using namespace oracle;
    const std::optional<std::uint64_t> seconds = argc >= 3 ? number(argv[1]) : std::nullopt;
    const std::optional<std::uint64_t> first = argc >= 3 ? number(argv[2]) : std::nullopt;
    const std::optional<std::uint64_t> count = argc == 4 ? number(argv[3]) : std::nullopt;
    if (argc < 3 || argc > 4 || !seconds || !first || *seconds > 86400 || (argc == 4 && (!count || *count == 0))) {
        std::cerr << "uso: velora_type_oracle <segundos> <semente inicial> [quantidade]" << std::endl;
        return 2;
    }
    platform::installInterruptHandlers();
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(signal, onCrash);
    try {
        return run(static_cast<int>(*seconds), *first, count);
    } catch (const support::Error& e) {
        std::cerr << "velora_type_oracle: " << e.what() << " (semente " << currentSeed.load() << ")" << std::endl;
        return 2;
    }
}
