/*
 * Starts real /bin/sh and env children through runProcess and runChecked, and checks several
 * things against what the children print and how they exit: exit and start-failure texts in Go's
 * wording, PATH lookup, environment merging, working folder and PWD, how input is fed, how output
 * is captured, merged or discarded, and that no descriptors or children are left behind. The shell
 * helper builds a spec that captures both output streams, and each test then changes its modes,
 * input, workDir or extraEnv. ScopedEnv and ScopedChdir change PATH, variables or the current
 * folder only for the length of a block. The waitpid checks expect this process to have no other
 * children.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>

#include "scoped_env.h"
#include "support/error.h"
#include "support/files.h"
#include "support/text.h"
#include "error_of.h"

namespace {

using testing_support::errorOf;
using platform::ProcessResult;
using platform::ProcessSpec;
using platform::Stream;
using testing_support::ScopedChdir;
using testing_support::ScopedEnv;

// A /bin/sh child running `script` (the child may be a shell; the code under test
// never builds one).
ProcessSpec shell(const std::string& script) {
    ProcessSpec spec;
    spec.program = "/bin/sh";
    spec.args = {"-c", script};
    spec.stdoutMode = Stream::Capture;
    spec.stderrMode = Stream::Capture;
    return spec;
}

std::string realPath(const std::string& path) {
    char buffer[PATH_MAX];
    // Resolves symlinks so the result can be compared with what pwd -P prints. Yields an empty
    // string if realpath fails.
    return ::realpath(path.c_str(), buffer) != nullptr ? std::string(buffer) : std::string();
}

// A script whose only output is "ran". Mode 0644 gives a file that lookup must reject.
void writeProgram(const std::string& path, unsigned mode) { support::writeFile(path, "#!/bin/sh\necho ran\n", mode); }

TEST(ProcessExit, StatusAndSignalsReadAsGoPrintsThem) {
    struct Case {
        const char* script;
        int status;
        int signal;
        const char* text;
    };
    // Signal deaths report 128 plus the signal number as exitStatus: SIGINT 2 gives 130 and
    // SIGKILL 9 gives 137. Signal 40 has no name in the text, so it is printed by number.
    const Case cases[] = {
        {"exit 3", 3, 0, "exit status 3"},
        {"exit 255", 255, 0, "exit status 255"},
        {"kill -INT $$", 130, 2, "signal: interrupt"},
        {"kill -KILL $$", 137, 9, "signal: killed"},
        {"kill -TERM $$", 143, 15, "signal: terminated"},
        {"kill -40 $$", 168, 40, "signal: signal 40"},
    };
    for (const Case& c : cases) {
        const ProcessResult result = platform::runProcess(shell(c.script));
        EXPECT_EQ(result.exitStatus, c.status) << c.script;
        EXPECT_EQ(result.signal, c.signal) << c.script;
        EXPECT_EQ(platform::describeExit(result), c.text) << c.script;
        // runChecked throws on a non-zero outcome, with the same text describeExit gives.
        EXPECT_EQ(errorOf([&] { platform::runChecked(shell(c.script)); }), c.text);
    }
    EXPECT_EQ(platform::runChecked(shell("exit 0")).exitStatus, 0);
}

TEST(ProcessStart, FailuresReadAsGoReportsThem) {
    support::TempDir temp("velora-process-test-");
    const std::string plain = temp.path() + "/plain";
    support::writeFile(plain, "not a program");
    const std::string program = temp.path() + "/prog";
    writeProgram(program, 0755);
    struct Case {
        std::string program;
        std::string workDir;
        std::string text;
    };
    // A lookup failure uses the exec: prefix. A file without execute permission and a folder both
    // fail with permission denied. A missing workDir is reported under chdir, while a workDir that
    // is a plain file is reported under fork/exec as not a directory.
    const Case cases[] = {
        {"velora-no-such-program", "", "exec: \"velora-no-such-program\": executable file not found in $PATH"},
        {plain, "", "fork/exec " + plain + ": permission denied"},
        {temp.path(), "", "fork/exec " + temp.path() + ": permission denied"},
        {temp.path() + "/missing", "", "fork/exec " + temp.path() + "/missing: no such file or directory"},
        {program, "/nope-velora", "chdir /nope-velora: no such file or directory"},
        {program, plain, "fork/exec " + program + ": not a directory"},
    };
    for (const Case& c : cases) {
        ProcessSpec spec;
        spec.program = c.program;
        spec.workDir = c.workDir;
        spec.stdoutMode = Stream::Null;
        EXPECT_EQ(errorOf([&] { platform::runProcess(spec); }), c.text);
    }
    // waitpid with -1 and WNOHANG returns -1 only when no children exist at all, so every failed
    // start must have reaped its child.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a failed start left a child behind";
}

TEST(ProcessStart, ArgumentsReachTheChildVerbatim) {
    ProcessSpec spec = shell("printf '%s|' \"$0\" \"$@\"");
    // sh -c binds the first argument after the script to $0, which is why zero comes first.
    // Spaces, quotes, $HOME, an empty string, * and a newline all arrive unchanged.
    spec.args.insert(spec.args.end(), {"zero", "a b", "'q'", "$HOME", "", "*", "x\ny"});
    EXPECT_EQ(platform::runChecked(spec).out, "zero|a b|'q'|$HOME||*|x\ny|");
}

class LookPathTest : public ::testing::Test {
protected:
    support::TempDir temp{"velora-lookpath-test-"};
    std::string bin = temp.path() + "/bin";
    void SetUp() override {
        support::makeDirs(bin + "/folder");
        writeProgram(bin + "/tool", 0755);
        writeProgram(bin + "/plain", 0644);
        support::makeDirs(temp.path() + "/empty");
        // The ../ places tool-elsewhere directly in the temp folder, which is the third PATH
        // entry.
        writeProgram(temp.path() + "/empty/../tool-elsewhere", 0755);
    }
};

TEST_F(LookPathTest, FindsExecutableRegularFilesInPathOrder) {
    // The first entry exists but lacks the tool. The second ends in a slash, yet the expected
    // result bin + "/tool" has a single slash.
    ScopedEnv path("PATH", temp.path() + "/empty:" + bin + "/:" + temp.path());
    struct Case {
        std::string name;
        std::optional<std::string> found;
    };
    // Non-executable files, folders, missing names and the empty name all give nullopt. A name
    // containing a slash is checked as given, under the same executable-file rule.
    const Case cases[] = {
        {"tool", bin + "/tool"},
        {"tool-elsewhere", temp.path() + "/tool-elsewhere"},
        {"plain", std::nullopt},
        {"folder", std::nullopt},
        {"missing", std::nullopt},
        {"", std::nullopt},
        {bin + "/tool", bin + "/tool"},
        {bin + "/plain", std::nullopt},
        {bin, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::lookPath(c.name), c.found) << c.name;

    ProcessSpec spec;
    spec.program = "tool";
    spec.stdoutMode = Stream::Capture;
    // runChecked resolves a bare program name through the same PATH.
    EXPECT_EQ(platform::runChecked(spec).out, "ran\n");
}

// An empty PATH entry means the current folder, and a program found there is refused
// as Go refuses it: it could have been planted in a project folder.
TEST_F(LookPathTest, RefusesProgramsFoundRelativeToTheCurrentFolder) {
    ScopedChdir here(bin);
    ASSERT_TRUE(here.ok());
    // An empty entry at the front, in the middle or at the end, or the relative entry ".", leads
    // into the current folder bin. Lookup then yields nothing, and runProcess reports the
    // relative-folder refusal rather than not found.
    for (const char* list : {":/nonexistent", "/nonexistent::", "."}) {
        ScopedEnv path("PATH", std::string(list));
        EXPECT_EQ(platform::lookPath("tool"), std::nullopt) << list;
        ProcessSpec spec;
        spec.program = "tool";
        EXPECT_EQ(errorOf([&] { platform::runProcess(spec); }),
                  "exec: \"tool\": cannot run executable found relative to current directory")
            << list;
    }
    // An absolute entry naming the same folder is accepted.
    ScopedEnv path("PATH", "/nonexistent:" + bin);
    EXPECT_EQ(platform::lookPath("tool"), bin + "/tool");
}

TEST(ProcessEnvironment, LaterEntriesWinAndEachNameAppearsOnce) {
    ScopedEnv base("VELORA_T_BASE", std::string("original"));
    ScopedEnv kept("VELORA_T_KEPT", std::string("kept"));
    ProcessSpec spec = shell("env | grep '^VELORA_T_' | sort");
    // NEW is given twice and the later value two wins. BASE overrides the inherited value, an
    // empty value is still passed, and inherited KEPT stays. sort fixes the order.
    spec.extraEnv = {"VELORA_T_NEW=one", "VELORA_T_BASE=override", "VELORA_T_NEW=two", "VELORA_T_EMPTY="};
    EXPECT_EQ(platform::runChecked(spec).out,
              "VELORA_T_BASE=override\nVELORA_T_EMPTY=\nVELORA_T_KEPT=kept\nVELORA_T_NEW=two\n");
}

// The PWD lines of the environment that `env` (not a shell, which fixes PWD up
// itself) receives.
std::string pwdLines(ProcessSpec spec) {
    spec.program = "env";
    // With no args, env simply prints the environment it received.
    spec.args.clear();
    const std::string out = platform::runChecked(spec).out;
    std::string lines;
    for (std::string_view line : support::split(out, '\n')) {
        if (support::hasPrefix(line, "PWD=")) lines += std::string(line) + "\n";
    }
    return lines;
}

TEST(ProcessEnvironment, WorkDirIsTheChildsFolderAndItsPwd) {
    support::TempDir temp("velora-workdir-test-");
    const std::string dir = realPath(temp.path());
    ProcessSpec spec = shell("pwd -P");
    // The trailing /. is dropped from the PWD the child gets, so it equals dir.
    spec.workDir = dir + "/.";
    EXPECT_EQ(platform::runChecked(spec).out, dir + "\n");
    EXPECT_EQ(pwdLines(spec), "PWD=" + dir + "\n");
    // A PWD given in extraEnv wins over the derived one.
    spec.extraEnv = {"PWD=/explicit"};
    EXPECT_EQ(pwdLines(spec), "PWD=/explicit\n");
    {
        ScopedChdir here(dir);
        ASSERT_TRUE(here.ok());
        support::makeDirs("sub");
        // A relative workDir is taken against the current folder, giving dir/sub.
        spec.workDir = "sub";
        spec.extraEnv.clear();
        EXPECT_EQ(pwdLines(spec), "PWD=" + dir + "/sub\n");
    }
}

TEST(ProcessStreams, StandardInputIsFedOrEmpty) {
    ProcessSpec spec = shell("cat; echo '<end>'");
    spec.stdinMode = Stream::Capture;
    // Input without a final newline reaches cat as written, so <end> lands on the same line as
    // world.
    spec.input = "hello\nworld";
    EXPECT_EQ(platform::runChecked(spec).out, "hello\nworld<end>\n");
    spec.input.clear();
    EXPECT_EQ(platform::runChecked(spec).out, "<end>\n");
    // With Null stdin, input is ignored and the child reads end of file at once.
    spec.stdinMode = Stream::Null;
    spec.input = "ignored";
    EXPECT_EQ(platform::runChecked(spec).out, "<end>\n");
}

// Both pipes of a chatty child are drained while its input is still being written,
// so a child that fills one pipe before reading more cannot stall the exchange.
TEST(ProcessStreams, LargeInputAndOutputOnBothStreamsDoNotDeadlock) {
    const std::size_t mib = 1 << 20;
    // Each writer puts 1 MiB on one stream before any input is read. The first cat then copies all
    // of the input to stdout, so the second cat sees end of input and writes nothing to stderr.
    ProcessSpec spec = shell("yes out | head -c 1048576; yes err | head -c 1048576 >&2; cat; cat >&2");
    spec.stdinMode = Stream::Capture;
    // Stops at the first size of at least 1 MiB, so input may run a few bytes past mib.
    for (std::size_t i = 0; spec.input.size() < mib; ++i) spec.input += std::to_string(i) + "\n";
    const ProcessResult result = platform::runChecked(spec);
    // stdout holds the 1 MiB of out lines followed by the whole input echoed back.
    ASSERT_EQ(result.out.size(), mib + spec.input.size());
    EXPECT_EQ(result.out.substr(0, 8), "out\nout\n");
    EXPECT_EQ(result.out.substr(mib), spec.input);
    EXPECT_EQ(result.err.size(), mib);  // the second cat sees end of input
    EXPECT_EQ(result.err.substr(mib - 4), "err\n");
}

TEST(ProcessStreams, ChildThatStopsReadingDoesNotEndUs) {
    ProcessSpec spec = shell("head -c 3");
    spec.stdinMode = Stream::Capture;
    // The child reads 3 bytes of 4 MiB and exits. Writing the rest to the closed pipe must neither
    // end the test nor change the reported status.
    spec.input.assign(4 << 20, 'x');
    const ProcessResult result = platform::runProcess(spec);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "xxx");
    // The child reads no input at all, and status 4 still comes through.
    spec.args = {"-c", "exit 4"};
    EXPECT_EQ(platform::runProcess(spec).exitStatus, 4);
}

TEST(ProcessStreams, MergedAndDiscardedOutput) {
    ProcessSpec spec = shell("echo a; echo b >&2; echo c");
    // mergeStderr sends stderr into out in the order written, leaving err empty.
    spec.mergeStderr = true;
    ProcessResult result = platform::runChecked(spec);
    EXPECT_EQ(result.out, "a\nb\nc\n");
    EXPECT_EQ(result.err, "");

    // Once stdout is discarded, the merged stderr is discarded with it.
    spec.stdoutMode = Stream::Null;
    result = platform::runChecked(spec);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");

    spec = shell("echo a; echo b >&2");
    // Without merging, discarding stdout still leaves stderr captured.
    spec.stdoutMode = Stream::Null;
    result = platform::runChecked(spec);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "b\n");
}

// What `ls /proc/<child>/fd` should print: the three standard streams plus whatever
// this process itself lets children inherit (descriptors without close-on-exec that
// were handed to the test program).
std::string inheritableDescriptors() {
    std::vector<std::string> names = {"0", "1", "2"};
    for (const support::WalkEntry& entry : support::walkSorted("/proc/self/fd")) {
        const std::string name = support::baseName(entry.path);
        const int fd = std::atoi(name.c_str());
        // flags >= 0 skips a listed number that is no longer an open descriptor.
        const int flags = ::fcntl(fd, F_GETFD);
        if (fd > 2 && flags >= 0 && (flags & FD_CLOEXEC) == 0) names.push_back(name);
    }
    // Names are sorted as strings, so 10 sorts before 2.
    std::sort(names.begin(), names.end());
    std::string lines;
    for (const std::string& name : names) lines += name + "\n";
    return lines;
}

// The child gets our standard streams' replacements and none of the descriptors of
// the exchange, and every child is waited for.
TEST(ProcessHygiene, NoDescriptorLeaksAndNoZombies) {
    const std::string expected = inheritableDescriptors();
    // $$ is the shell's own pid, so ls lists the child's descriptors. No pipe used for input or
    // capture may show up there.
    ProcessSpec spec = shell("ls /proc/$$/fd");
    spec.stdinMode = Stream::Capture;
    spec.input = "x";
    EXPECT_EQ(platform::runChecked(spec).out, expected);
    spec.stdinMode = Stream::Null;
    spec.mergeStderr = true;
    EXPECT_EQ(platform::runChecked(spec).out, expected);
    // After both runs no child remains, and waitpid sets errno to ECHILD.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
