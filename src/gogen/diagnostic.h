// Structured form of an error text: file, line, column, code and message.
#pragma once

#include <string>
#include <string_view>

namespace compiler {

struct Diagnostic {
    std::string Code = "E000";
    std::string Severity = "error";
    std::string File;  // omitted from JSON when empty
    int Line = 0;      // omitted when 0
    int Column = 0;    // omitted when 0
    std::string Message;
};

// Splits an error text of the form [path:]line[:column]: E00x message; any other
// text gives code E000 with the whole text as the message. Never fails.
Diagnostic DescribeError(std::string_view text);

// One compact JSON object: code, severity, file, line, column, message.
std::string diagnosticJson(const Diagnostic& d);

}  // namespace compiler
