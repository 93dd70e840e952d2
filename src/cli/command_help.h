// What each command word accepts, does and looks like in use: the one source of the
// "uso: ..." texts, shared by the usage errors and by `velora <comando> --help`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// "uso: velora ..." of a command word (an alias such as --version or -h shares its
// command's); the text of its usage error.
std::string usage(std::string_view word);

// True when a word after the command word is -h or --help, whatever it follows:
// the help wins even where that word would be another option's value.
bool asksForHelp(const std::vector<std::string>& args);

// The three lines of a command word: usage, sentence, example.
std::string helpText(std::string_view word);

// The version line, one line per command (usage and sentence, in columns) and how to
// ask for a command's own help.
std::string generalHelp();

}  // namespace cli
