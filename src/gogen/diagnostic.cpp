// DescribeError matches an error text against
//   ^(?:(.*?):)?([0-9]+)(?::([0-9]+))?:\s*(E00[123])\s+(.*)$
// with leftmost-first semantics. The pattern is simple enough to match by hand: the
// lazy path group is tried at every ":" from the left, then left out; the digit runs
// and white space runs can only succeed when taken whole, so no other backtracking
// can change the result.
#include <charconv>
#include <optional>

#include "gogen/diagnostic.h"
#include "support/json_writer.h"

namespace compiler {
namespace {

bool isRegexSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

struct Tail {
    std::string_view line;
    std::string_view column;
    std::string_view code;
    std::string_view message;
};

// After ":" the rest must read \s*(E00[123])\s+(.*)$ with no line break in (.*).
std::optional<Tail> matchCodeAndMessage(std::string_view text, std::size_t pos, Tail tail) {
    while (pos < text.size() && isRegexSpace(text[pos])) ++pos;
    if (text.size() - pos < 4 || text.substr(pos, 3) != "E00") return std::nullopt;
    const char digit = text[pos + 3];
    if (digit < '1' || digit > '3') return std::nullopt;
    tail.code = text.substr(pos, 4);
    pos += 4;
    const std::size_t spaceStart = pos;
    while (pos < text.size() && isRegexSpace(text[pos])) ++pos;
    if (pos == spaceStart) return std::nullopt;
    tail.message = text.substr(pos);
    if (tail.message.find('\n') != std::string_view::npos) return std::nullopt;
    return tail;
}

std::size_t digitRun(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && isAsciiDigit(text[end])) ++end;
    return end;
}

// ([0-9]+)(?::([0-9]+))?: followed by the code and message, starting at `pos`.
std::optional<Tail> matchPosition(std::string_view text, std::size_t pos) {
    const std::size_t lineEnd = digitRun(text, pos);
    if (lineEnd == pos || lineEnd >= text.size() || text[lineEnd] != ':') return std::nullopt;
    Tail tail;
    tail.line = text.substr(pos, lineEnd - pos);
    const std::size_t columnEnd = digitRun(text, lineEnd + 1);
    if (columnEnd > lineEnd + 1 && columnEnd < text.size() && text[columnEnd] == ':') {
        Tail withColumn = tail;
        withColumn.column = text.substr(lineEnd + 1, columnEnd - lineEnd - 1);
        if (auto match = matchCodeAndMessage(text, columnEnd + 1, withColumn)) return match;
    }
    return matchCodeAndMessage(text, lineEnd + 1, tail);
}

int decimal(std::string_view digits) {
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

}  // namespace

Diagnostic DescribeError(std::string_view text) {
    Diagnostic d;
    d.Message = std::string(text);
    std::optional<Tail> tail;
    std::string_view file;
    // The lazy path group: the shortest prefix ending at a ":" that lets the rest
    // match; "." never matches a line break, so the search stops at the first one.
    for (std::size_t i = 0; i < text.size() && text[i] != '\n' && !tail; ++i) {
        if (text[i] != ':') continue;
        tail = matchPosition(text, i + 1);
        if (tail) file = text.substr(0, i);
    }
    if (!tail) tail = matchPosition(text, 0);
    if (!tail) return d;
    d.File = std::string(file);
    d.Line = decimal(tail->line);
    d.Column = decimal(tail->column);
    d.Code = std::string(tail->code);
    d.Message = std::string(tail->message);
    return d;
}

std::string diagnosticJson(const Diagnostic& d) {
    support::JsonWriter json(/*indent=*/false);
    json.beginObject();
    json.key("code");
    json.string(d.Code);
    json.key("severity");
    json.string(d.Severity);
    if (!d.File.empty()) {
        json.key("file");
        json.string(d.File);
    }
    if (d.Line != 0) {
        json.key("line");
        json.integer(d.Line);
    }
    if (d.Column != 0) {
        json.key("column");
        json.integer(d.Column);
    }
    json.key("message");
    json.string(d.Message);
    json.endObject();
    return json.take();
}

}  // namespace compiler
