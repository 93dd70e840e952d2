// The status line shown while the Go toolchain works: on a terminal it tells what runs
// and for how long and is erased before anything else is printed; elsewhere nothing
// of it appears. A stand-in `go` that takes a few seconds makes the step slow.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "cli_harness.h"
#include "platform/process.h"
#include "platform/status_line.h"
#include "support/files.h"

extern char** environ;

namespace {

using support::joinPath;

TEST(StatusLineText, CountsColumnsNotBytes) {
    EXPECT_EQ(platform::statusText("verificando com o Go…", 12), "\rverificando com o Go… 12 s");
    EXPECT_EQ(platform::statusErase("\rGo… 3 s"), "\r       \r");
    EXPECT_EQ(platform::statusErase(""), "\r\r");
}

struct TerminalRun {
    int status = -1;
    std::string output;  // standard output and error as the terminal received them
};

// A basic project, and a `go` first on PATH whose build and list steps run `slowStep`
// (a shell command); anything else goes to the real go, which velora asks for its root.
class StatusLine : public ::testing::Test {
protected:
    void SetUp() override {
        const std::optional<std::string> go = platform::lookPath("go");
        if (!go) GTEST_SKIP() << "go is not on PATH";
        realGo_ = *go;
        support::makeDirs(bin());
        support::makeDirs(joinPath(base_.path(), "tmp"));
        clitest::writeTree(project(), {{"velora.toml", "[build]\ntarget = \"basic\"\n"},
                                       {"main.vel", "fn main() {\n    print(1)\n}\n"}});
    }

    std::string bin() const { return joinPath(base_.path(), "bin"); }
    std::string project() const { return joinPath(base_.path(), "projeto"); }

    void fakeGo(const std::string& slowStep) const {
        const std::string script = joinPath(bin(), "go");
        support::writeFile(script, "#!/bin/sh\ncase \"$1\" in\nbuild|list) " + slowStep + " ;;\nesac\nexec '" +
                                       realGo_ + "' \"$@\"\n");
        ::chmod(script.c_str(), 0755);
    }

    std::vector<std::string> env() const {
        const char* path = std::getenv("PATH");
        return {"PATH=" + bin() + ":" + (path ? path : ""), "TMPDIR=" + joinPath(base_.path(), "tmp"),
                "XDG_CONFIG_HOME=" + joinPath(base_.path(), "config")};
    }

    // velora `args` in the project with a terminal as standard input, output and
    // error (raw, so the bytes arrive untranslated); interrupted once `interruptAt`
    // shows, killed if it has not finished within two minutes.
    TerminalRun onTerminal(const std::vector<std::string>& args, const std::string& interruptAt = "") const {
        std::vector<std::string> argStrings = {VELORA_BIN};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        // Our environment with the entries env() sets replaced.
        std::vector<std::string> envStrings = env();
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('=') + 1);
            bool replaced = false;
            for (const std::string& own : env()) replaced = replaced || own.rfind(name, 0) == 0;
            if (!replaced) envStrings.push_back(text);
        }
        std::vector<char*> argv, envp;
        for (std::string& s : argStrings) argv.push_back(s.data());
        argv.push_back(nullptr);
        for (std::string& s : envStrings) envp.push_back(s.data());
        envp.push_back(nullptr);
        const std::string dir = project();

        termios raw{};
        ::cfmakeraw(&raw);
        int master = -1;
        const pid_t pid = ::forkpty(&master, nullptr, &raw, nullptr);
        if (pid < 0) {
            ADD_FAILURE() << "forkpty failed";
            return {};
        }
        if (pid == 0) {
            if (::chdir(dir.c_str()) == 0) ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        TerminalRun run;
        bool interrupted = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        for (;;) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid, SIGKILL);
                ADD_FAILURE() << "velora did not finish; it printed: " << run.output;
                break;
            }
            pollfd p{master, POLLIN, 0};
            if (::poll(&p, 1, 500) <= 0) continue;
            char buffer[4096];
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;  // EIO: every holder of the terminal has ended
            run.output.append(buffer, static_cast<std::size_t>(got));
            if (!interruptAt.empty() && !interrupted && run.output.find(interruptAt) != std::string::npos) {
                ::kill(pid, SIGINT);
                interrupted = true;
            }
        }
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        ::close(master);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return run;
    }

private:
    support::TempDir base_{"velora-status-"};
    std::string realGo_;
};

// `output` is one or more redraws of the line, the erase of the last one, then `after`.
void expectLineThen(const std::string& output, const std::string& activity, const std::string& after) {
    const std::regex shape("((?:\r" + activity + " [0-9]+ s)+)(\r +\r)([^]*)");
    std::smatch parts;
    ASSERT_TRUE(std::regex_match(output, parts, shape)) << output;
    const std::string redraws = parts[1].str();
    EXPECT_EQ(parts[2].str(), platform::statusErase(redraws.substr(redraws.rfind('\r'))));
    EXPECT_EQ(parts[3].str(), after);
}

TEST_F(StatusLine, ShowsTheElapsedSecondsOnATerminalAndErasesThemBeforeTheResult) {
    fakeGo("sleep 4; exit 0");
    const TerminalRun run = onTerminal({"check"});
    EXPECT_EQ(run.status, 0);
    expectLineThen(run.output, "verificando com o Go…", "Verificação concluída.\n");
}

TEST_F(StatusLine, ErasesTheLineBeforeGoMessagesAndTheError) {
    fakeGo("echo 'go: falhou' >&2; sleep 4; exit 2");
    const TerminalRun run = onTerminal({"build"});
    EXPECT_EQ(run.status, 1);
    expectLineThen(run.output, "compilando com o Go…", "go: falhou\nVelora: exit status 2\n");
}

TEST_F(StatusLine, ErasesTheLineWhenInterrupted) {
    fakeGo("exec sleep 60");
    const TerminalRun run = onTerminal({"check"}, "verificando com o Go…");
    EXPECT_EQ(run.status, 1);
    expectLineThen(run.output, "verificando com o Go…", "Velora: signal: interrupt\n");
}

TEST_F(StatusLine, PrintsNothingOfItWhenStandardErrorIsNotATerminal) {
    fakeGo("sleep 2.5; exit 0");
    const clitest::Outcome result = clitest::velora({"check"}, project(), env(), 120);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "Verificação concluída.\n");
    EXPECT_EQ(result.err, "");
}

}  // namespace
