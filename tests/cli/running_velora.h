// velora running in the background, for tests that stop it with a signal.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/text.h"

extern char** environ;

namespace clitest {

// velora started in the background with one command word (`run` of a server, a long
// build), then stopped with a signal. Standard output goes to `out` (the log when
// empty), standard error to the log.
class RunningVelora {
public:
    RunningVelora(const std::string& dir, const std::vector<std::string>& env, const std::string& log,
                  const std::string& command = "run", const std::string& out = "") {
        std::vector<std::string> words = {VELORA_BIN, command};
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        // The test's environment with `env` in place of entries of the same name.
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string_view entry = *e;
            const std::string_view name = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const std::string& extra : env) replaced = replaced || support::hasPrefix(extra, name);
            if (!replaced) environment.emplace_back(entry);
        }
        environment.insert(environment.end(), env.begin(), env.end());
        std::vector<char*> envp;
        for (std::string& entry : environment) envp.push_back(entry.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out.empty()) {
            posix_spawn_file_actions_adddup2(&actions, 2, 1);
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // A process group of its own, like a job in a terminal, so that Ctrl+C can be
        // sent to velora and everything it started.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&pid_, VELORA_BIN, &actions, &attributes, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    // Asks velora to stop: SIGINT goes to the whole job, as Ctrl+C in a terminal does;
    // SIGTERM to velora alone, which passes it on to the program it waits for.
    int stop(int signal = SIGTERM) {
        if (pid_ <= 0) return -1;
        ::kill(signal == SIGINT ? -pid_ : pid_, signal);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    ~RunningVelora() { stop(); }

private:
    pid_t pid_ = -1;
};

}  // namespace clitest
