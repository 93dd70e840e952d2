// The layout linter: trailing white space and over-long lines in every .vel file of
// a project. Warnings are findings, not errors; only unreadable or unlexable files fail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace compiler {

struct Warning {
    std::string Code;     // "W001" trailing white space, "W002" line over 120 characters
    std::string File;     // path relative to the project root
    int Line;             // 1-based
    std::string Message;
};

// The warnings of every file below `root` whose extension is exactly ".vel", in
// name-ordered depth-first walk order and then by line. Folders named "build" or
// starting with "." are skipped (the root itself never), symbolic links ignored.
// Each file is lexed as read (a byte-order mark included); the first read, walk or
// lexer error is thrown unchanged.
std::vector<Warning> Lint(const std::string& root);

// The warnings of one text that lexes, named `file` in them, by line.
void lintText(std::string_view content, const std::string& file, std::vector<Warning>& out);

// The warnings as an indented JSON array with the keys code, file, line, message;
// "[]" when there are none. No final line break.
std::string warningsJson(const std::vector<Warning>& warnings);

}  // namespace compiler
