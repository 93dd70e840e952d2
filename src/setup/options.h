// The command line of the setup program. Options are read as Go's flag package reads
// them: one or two leading dashes, a value after "=" or as the next argument, "--"
// or the first word that is no option ends them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace setup {

enum class Action { Install, Repair, Rollback, Uninstall };

struct Options {
    std::string dir;      // installation folder; empty when not given
    long long parent = 0;  // process to wait for; 0 for none
    bool repair = false;
    bool rollback = false;
    bool uninstall = false;
};

// uninstall wins over rollback, rollback over repair, anything over install.
Action actionOf(const Options& options);
// The word shown in the confirmation: "install", "repair", "rollback", "uninstall".
const char* actionWord(Action action);

// The result of reading the command line: the options, or the text to print on
// standard error and the exit status (0 after -h, 2 after a mistake).
struct ParsedCommandLine {
    std::optional<Options> options;
    std::string message;
    int exitStatus = 0;
};

// `program` names the program in the usage text.
ParsedCommandLine parseCommandLine(const std::string& program, const std::vector<std::string>& args);

}  // namespace setup
