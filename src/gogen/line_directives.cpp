// Line directives: the generated Go carries the .vel path and line of what it was
// made from, so that the Go compiler's messages and the runtime's panic traces point
// at the user's own file. A directive is written only where the Go text's own line
// count would otherwise drift from the source: each statement translates to one Go
// line, so consecutive source lines need none.
#include <algorithm>
#include <string>

#include "gogen/emitter.h"

namespace compiler {
namespace {

// A path goes into a comment of the Go text, so one with a line break or another
// control character could end the comment and become code: such a path gets no
// directives, and messages keep the generated file's positions.
bool fitsInDirective(std::string_view path) {
    return !path.empty() && std::none_of(path.begin(), path.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

}  // namespace

void emitter::prepareLineDirectives() {
    if (!fitsInDirective(path_)) return;
    lineDirective_ = "//line " + path_ + ":";
    if (path_.find("*/") == std::string::npos) inlineDirective_ = "/*line " + path_ + ":";
}

// The source line the Go text at its current end stands for, or 0 when unknown.
int emitter::impliedLine() {
    if (impliedLine_ == 0 || countedUpTo_ > out_.size()) return 0;
    const std::string_view fresh = out_.since(countedUpTo_);
    impliedLine_ += static_cast<int>(std::count(fresh.begin(), fresh.end(), '\n'));
    countedUpTo_ = out_.size();
    return impliedLine_;
}

void emitter::markLine(int line) {
    if (lineDirective_.empty() || line <= 0 || impliedLine() == line) return;
    out_ += lineDirective_;
    out_ += std::to_string(line);
    out_ += '\n';
    impliedLine_ = line;
    countedUpTo_ = out_.size();
}

// gofmt separates top-level declarations by a blank line where their kinds differ or
// one spans several lines, so the line count cannot be trusted across them: each one
// gets its directive.
void emitter::markDeclaration(int line) {
    forgetLine();
    markLine(line);
}

void emitter::markLineInline(int line) {
    if (inlineDirective_.empty() || line <= 0 || impliedLine() == line) return;
    out_ += inlineDirective_;
    out_ += std::to_string(line);
    out_ += "*/ ";
    impliedLine_ = line;
    countedUpTo_ = out_.size();
}

void emitter::markSupportCode() {
    if (lineDirective_.empty()) return;
    out_ += "//line <velora>:1\n";
    forgetLine();
}

}  // namespace compiler
