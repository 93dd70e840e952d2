// The type oracle: checks the promise of the type pass against the Go compiler on
// mutants of the project's own valid programs. For each mutant the program is
// generated with and without the type pass; the translation made without it goes to
// `go build`. The type pass must accept exactly what Go builds: accepted but Go
// fails, or refused but Go builds, is a disagreement.
//
// velora_type_oracle <seconds> <first seed> [count]
//
// Seeds are numbered; each number picks the program, the file and the mutation, so a
// disagreement is replayed with its number and a count of 1.
#include <unistd.h>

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
#include "oracle/mutation.h"
#include "oracle/seed_projects.h"
#include "platform/interrupt.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"

namespace oracle {
namespace {

using Clock = std::chrono::steady_clock;
using support::joinPath;

constexpr int kGoTimeoutSeconds = 180;
constexpr std::size_t kBatchSize = 24;
// A generation that takes longer than this is a hang of velora itself.
constexpr int kStallSeconds = 300;

std::atomic<std::uint64_t> currentSeed{0};
std::atomic<long long> stepStarted{0};  // seconds on the steady clock; 0 when idle
std::string watchedRoot;                // removed by the watchdog before it ends the run

long long nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::now().time_since_epoch()).count();
}

// Writes the seed being worked on, for a crash of velora's code inside this process.
void onCrash(int signal) {
    char buffer[96];
    std::uint64_t seed = currentSeed.load();
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + seed % 10);
        seed /= 10;
    } while (seed != 0);
    const char prefix[] = "\nfalha do processo na semente ";
    std::size_t len = 0;
    for (const char c : prefix) {
        if (c != '\0') buffer[len++] = c;
    }
    while (n > 0) buffer[len++] = digits[--n];
    buffer[len++] = '\n';
    [[maybe_unused]] const ssize_t written = ::write(2, buffer, len);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void watchdog() {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long long started = stepStarted.load();
        if (started != 0 && nowSeconds() - started > kStallSeconds) {
            std::cerr << "velora travou na semente " << currentSeed.load() << " (mais de " << kStallSeconds
                      << " s)" << std::endl;
            try {
                support::removeAll(watchedRoot);
            } catch (...) {
            }
            std::_Exit(1);
        }
    }
}

struct Mutant {
    std::uint64_t seed = 0;
    const Project* origin = nullptr;
    std::string file;
    std::vector<std::string> mutations;
    Project project;
    std::string projectDir;  // removed once generated; paths in messages are shown without it
    std::string uncheckedDir;
    bool accepted = false;
    std::string typeError;
    std::string internalError;  // an exception other than support::Error: a fault of velora
};

std::optional<Mutant> makeMutant(std::uint64_t seed, const std::vector<Project>& pool) {
    Rng rng(seed);
    Mutant mutant;
    mutant.seed = seed;
    mutant.origin = &pool[rng.below(pool.size())];
    mutant.project = *mutant.origin;
    mutant.file = rng.pick(mutant.origin->mutable_files);
    std::string text = mutant.project.files[mutant.file];
    const std::size_t count = rng.below(4) == 0 ? 2 : 1;
    for (std::size_t k = 0; k < count; ++k) {
        std::optional<Mutation> mutation = mutateOnce(text, rng);
        if (!mutation) break;
        text = std::move(mutation->text);
        mutant.mutations.push_back(std::move(mutation->description));
    }
    if (mutant.mutations.empty() || text == mutant.project.files[mutant.file]) return std::nullopt;
    mutant.project.files[mutant.file] = std::move(text);
    return mutant;
}

std::string withoutPrefix(std::string text, const std::string& dir) {
    const std::string prefix = dir + "/";
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at)) {
        text.erase(at, prefix.size());
    }
    return text;
}

std::string numbered(std::string_view text) {
    std::string out;
    int line = 1;
    for (std::string_view piece : support::split(text, '\n')) {
        if (line > 1 && piece.empty() && piece.data() == text.data() + text.size()) break;
        std::string number = std::to_string(line++);
        out += std::string(number.size() < 4 ? 4 - number.size() : 0, ' ') + number + "  " + std::string(piece) + "\n";
    }
    return out;
}

struct Counts {
    std::size_t programs = 0, refusedEarlier = 0, accepted = 0, refusedByTypes = 0, disagreements = 0;
};

void report(const Mutant& m, const GoVerdict& go, std::string_view title) {
    std::cout << "\n== " << title << ": semente " << m.seed << " ==\n"
              << "programa: " << m.origin->name << ", arquivo " << m.file << "\n";
    for (const std::string& mutation : m.mutations) std::cout << "mutação: " << mutation << "\n";
    std::cout << "velora (com tipos): "
              << (m.accepted ? std::string("aceitou") : "recusou: " + withoutPrefix(m.typeError, m.projectDir))
              << "\n";
    std::cout << "go build (sem tipos): " << (go.builds ? "compilou" : "falhou:") << "\n";
    if (!go.builds) std::cout << withoutPrefix(go.messages, m.projectDir);
    std::cout << "--- " << m.file << " ---\n" << numbered(m.project.files.at(m.file)) << "---" << std::endl;
}

// Generates a project with and without the type pass. False when the unchecked
// generation already fails (refused before the types).
bool generate(Mutant& m, const std::string& root, Counts& counts, bool verbose) {
    m.projectDir = joinPath(root, "p" + std::to_string(m.seed));
    m.uncheckedDir = joinPath(root, "u" + std::to_string(m.seed));
    const std::string checkedDir = joinPath(root, "c" + std::to_string(m.seed));
    writeProject(m.project, m.projectDir);
    support::makeDirs(m.uncheckedDir);
    support::makeDirs(checkedDir);
    const std::string entry = joinPath(m.projectDir, m.project.entry);
    bool earlier = false;
    std::string earlierError;
    try {
        compiler::GenerateEntry(m.projectDir, m.uncheckedDir, m.project.target, entry, false);
    } catch (const support::Error& e) {
        earlier = true;
        earlierError = e.what();
    } catch (const std::exception& e) {
        m.internalError = std::string("sem tipos: ") + e.what();
    }
    if (!earlier && m.internalError.empty()) {
        try {
            compiler::GenerateEntry(m.projectDir, checkedDir, m.project.target, entry, true);
            m.accepted = true;
        } catch (const support::Error& e) {
            m.typeError = e.what();
        } catch (const std::exception& e) {
            m.internalError = std::string("com tipos: ") + e.what();
        }
    }
    support::removeAll(m.projectDir);
    support::removeAll(checkedDir);
    if (earlier) {
        support::removeAll(m.uncheckedDir);
        ++counts.refusedEarlier;
        if (verbose) {
            std::cout << "\n== semente " << m.seed << ": recusado antes dos tipos ==\n";
            for (const std::string& mutation : m.mutations) std::cout << "mutação: " << mutation << "\n";
            std::cout << withoutPrefix(earlierError, m.projectDir) << "\n"
                      << numbered(m.project.files.at(m.file));
        }
        return false;
    }
    if (!m.internalError.empty()) {
        ++counts.disagreements;
        std::cout << "\n== falha interna do velora: semente " << m.seed << " ==\n" << m.internalError << "\n";
        for (const std::string& mutation : m.mutations) std::cout << "mutação: " << mutation << "\n";
        std::cout << "--- " << m.file << " ---\n" << numbered(m.project.files.at(m.file)) << "---" << std::endl;
        support::removeAll(m.uncheckedDir);
        return false;
    }
    ++(m.accepted ? counts.accepted : counts.refusedByTypes);
    return true;
}

// Judges a batch of generated mutants with Go and reports each disagreement. A
// candidate found by the batch compile is confirmed by a real `go build` of its own.
void judge(std::vector<Mutant>& batch, const GoJudge& go, const std::string& root, std::size_t number,
           Counts& counts, bool verbose) {
    std::vector<std::string> dirs;
    for (const Mutant& m : batch) dirs.push_back(m.uncheckedDir);
    const std::string batchDir = joinPath(root, "batch" + std::to_string(number));
    stepStarted = nowSeconds();
    std::vector<std::optional<GoVerdict>> verdicts = go.compileAll(dirs, batchDir);
    support::removeAll(batchDir);
    for (std::size_t k = 0; k < batch.size(); ++k) {
        const Mutant& m = batch[k];
        currentSeed = m.seed;
        stepStarted = nowSeconds();
        GoVerdict verdict = verdicts[k] ? *verdicts[k] : go.build(m.uncheckedDir);
        if (verdicts[k] && verdict.builds != m.accepted) verdict = go.build(m.uncheckedDir);
        if (verdict.builds != m.accepted) {
            ++counts.disagreements;
            report(m, verdict, m.accepted ? "divergência: aceito pelo velora, o Go falha"
                                          : "divergência: recusado pelo velora, o Go compila");
        } else if (verbose) {
            report(m, verdict, "concordam");
        }
        support::removeAll(m.uncheckedDir);
    }
    stepStarted = 0;
}

// The seed programs that velora accepts and Go builds; the others are listed and left out.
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
            std::cout << "semente descartada: " << all[i].name << ": "
                      << withoutPrefix(e.what(), projectDir) << "\n";
            support::removeAll(out);
        }
        support::removeAll(projectDir);
    }
    const std::vector<std::optional<GoVerdict>> verdicts = go.compileAll(dirs, joinPath(root, "seedbatch"));
    std::vector<Project> valid;
    for (std::size_t k = 0; k < dirs.size(); ++k) {
        const GoVerdict verdict = verdicts[k] ? *verdicts[k] : go.build(dirs[k]);
        if (verdict.builds) {
            valid.push_back(all[generated[k]]);
        } else {
            std::cout << "semente descartada (go build): " << all[generated[k]].name << "\n";
        }
        support::removeAll(dirs[k]);
    }
    support::removeAll(joinPath(root, "seedbatch"));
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
    std::cout << "sementes: " << pool.size() << " de " << all.size() << " programas do projeto; semente inicial "
              << firstSeed << std::endl;
    if (pool.empty()) throw support::Error("nenhum programa do projeto compila");

    const bool verbose = count && *count <= 5;
    Counts counts;
    std::uint64_t seed = firstSeed;
    std::size_t batches = 0;
    while (Clock::now() < deadline && !platform::interruptRequested() && (!count || seed - firstSeed < *count)) {
        std::vector<Mutant> batch;
        while (batch.size() < kBatchSize && Clock::now() < deadline && !platform::interruptRequested() &&
               (!count || seed - firstSeed < *count)) {
            currentSeed = seed;
            stepStarted = nowSeconds();
            std::optional<Mutant> mutant = makeMutant(seed++, pool);
            if (!mutant) continue;
            ++counts.programs;
            if (generate(*mutant, temp.path(), counts, verbose)) batch.push_back(std::move(*mutant));
            stepStarted = 0;
        }
        if (!batch.empty()) judge(batch, go, temp.path(), batches++, counts, verbose);
    }
    std::cout << "\nsementes " << firstSeed << " a " << (seed - 1) << "\n"
              << "programas: " << counts.programs << ", recusados antes dos tipos: " << counts.refusedEarlier
              << ", aceitos: " << counts.accepted << ", recusados pelos tipos: " << counts.refusedByTypes
              << ", divergências: " << counts.disagreements << std::endl;
    if (platform::interruptRequested()) return 130;
    return counts.disagreements > 0 ? 1 : 0;
}

std::optional<std::uint64_t> number(const char* text) {
    const std::string s(text);
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 18) return std::nullopt;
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
