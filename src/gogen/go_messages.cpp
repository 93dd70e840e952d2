#include "gogen/go_messages.h"

#include <optional>
#include <unordered_set>

#include "support/text.h"

namespace compiler {
namespace {

using support::hasPrefix;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Velora names may hold letters beyond ASCII, which go writes as they are.
bool isNameByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isName(std::string_view text) {
    if (text.empty() || isDigit(text.front())) return false;
    for (const char c : text) {
        if (!isNameByte(c)) return false;
    }
    return true;
}

// The scalar types that Option and Result take, named as the program names them.
bool isScalarType(std::string_view name) {
    return name == "int" || name == "float" || name == "bool" || name == "string";
}

// The suffix velora gives its support functions: a 32-bit hash in lowercase hex.
bool isSupportSuffix(std::string_view text) {
    if (text.empty() || text.size() > 8) return false;
    for (const char c : text) {
        if (!isDigit(c) && !(c >= 'a' && c <= 'f')) return false;
    }
    return true;
}

// __vr_generic_<function>_<type argument>: both are names, so where either holds a
// "_" of its own the text has more than one reading, and none is chosen.
std::optional<std::string> genericCall(std::string_view rest) {
    std::optional<std::string> reading;
    for (std::size_t at = rest.find('_'); at != std::string_view::npos; at = rest.find('_', at + 1)) {
        const std::string_view function = rest.substr(0, at);
        const std::string_view argument = rest.substr(at + 1);
        if (!isName(function) || !isName(argument)) continue;
        if (reading) return std::nullopt;
        reading = std::string(function) + "[" + std::string(argument) + "]";
    }
    return reading;
}

// One whole Go name, as the program writes it.
std::string userName(std::string_view name) {
    if (hasPrefix(name, "__vr_generic_")) {
        if (std::optional<std::string> call = genericCall(name.substr(13))) return *call;
    } else if (hasPrefix(name, "__vr_Option_") || hasPrefix(name, "__vr_Result_")) {
        const std::string_view scalar = name.substr(12);
        if (isScalarType(scalar)) return std::string(name.substr(5, 6)) + "[" + std::string(scalar) + "]";
    } else if (hasPrefix(name, "__vr_n_")) {
        if (isName(name.substr(7))) return std::string(name.substr(7));
    } else if (hasPrefix(name, "velAssert")) {
        if (isSupportSuffix(name.substr(9))) return "assert";
    } else if (hasPrefix(name, "velParallel")) {
        if (isSupportSuffix(name.substr(11))) return "parallel";
    }
    return std::string(name);
}

std::string userNames(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (!isNameByte(text[i])) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && isNameByte(text[end])) ++end;
        out += userName(text.substr(i, end - i));
        i = end;
    }
    return out;
}

bool isImportPathByte(char c) { return isNameByte(c) || c == '.' || c == '/' || c == '-' || c == '~'; }

// The length of "name(/name)*" at the start of `text`, or of its first name alone
// when `nested` is false.
std::size_t namePathLength(std::string_view text, bool nested) {
    std::size_t end = 0;
    for (;;) {
        std::size_t name = end;
        while (name < text.size() && isNameByte(text[name])) ++name;
        if (name == end) return end == 0 ? 0 : end - 1;  // back before a "/" with no name after it
        end = name;
        if (!nested || end == text.size() || text[end] != '/') return end;
        ++end;
    }
}

// velapp/stdlib/json -> json, velapp/src/a/b -> app.a.b, wherever such a path stands
// on its own (quoted, or before ".Name").
std::string userImportPaths(std::string_view text) {
    constexpr std::string_view kModule = "velapp/";
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = text.find(kModule); at != std::string_view::npos; at = text.find(kModule, at + 1)) {
        if (at < copied || (at > 0 && isImportPathByte(text[at - 1]))) continue;
        const std::string_view rest = text.substr(at + kModule.size());
        std::string written;
        std::size_t length = 0;
        if (hasPrefix(rest, "stdlib/")) {
            length = namePathLength(rest.substr(7), false);
            if (length == 0) continue;
            written = rest.substr(7, length);
            length += 7;
        } else if (hasPrefix(rest, "src/")) {
            length = namePathLength(rest.substr(4), true);
            if (length == 0) continue;
            written = "app.";
            for (const char c : rest.substr(4, length)) written += c == '/' ? '.' : c;
            length += 4;
        } else {
            continue;
        }
        out.append(text, copied, at - copied).append(written);
        copied = at + kModule.size() + length;
    }
    out.append(text, copied, std::string_view::npos);
    return out;
}

std::string inUserTerms(std::string_view text) { return userNames(userImportPaths(text)); }

// A package header: "# velapp/src/a" before the compiler's messages about that
// package. Errors go finds before it compiles (a module it cannot download, an import
// it cannot resolve) come without one.
bool isPackageHeader(std::string_view line) { return hasPrefix(line, "# "); }

// Whether the header names a package of the generated module: "# velapp",
// "# velapp/src/a", "# velapp/stdlib/json".
bool isProgramHeader(std::string_view line) {
    if (!hasPrefix(line, "# velapp")) return false;
    return line.size() == 8 || line[8] == '/' || line[8] == ' ';
}

bool hasSpace(std::string_view text) {
    for (const char c : text) {
        if (c == ' ' || c == '\t') return true;
    }
    return false;
}

bool isGoFile(std::string_view path) { return path.size() > 3 && support::hasSuffix(path, ".go") && !hasSpace(path); }

std::size_t digitsFrom(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at])) ++at;
    return at;
}

// The end of ":<line>[:<column>]" starting at the colon `at`, or `at` when there is none.
std::size_t positionEnd(std::string_view text, std::size_t at) {
    std::size_t end = digitsFrom(text, at + 1);
    if (end == at + 1) return at;
    if (end < text.size() && text[end] == ':' && digitsFrom(text, end + 1) > end + 1) end = digitsFrom(text, end + 1);
    return end;
}

// go writes a position a line directive moved as "main.vel:1[/tmp/velora-1a2b/source0.go:6:6]";
// the part in brackets, in the generated file, goes.
std::string withoutGeneratedOrigins(std::string_view line) {
    std::string out;
    std::size_t copied = 0;
    for (std::size_t open = line.find('['); open != std::string_view::npos; open = line.find('[', open + 1)) {
        if (open == 0 || !isDigit(line[open - 1])) continue;
        const std::size_t close = line.find(']', open);
        if (close == std::string_view::npos) break;
        const std::string_view inner = line.substr(open + 1, close - open - 1);
        const std::size_t colon = inner.find(".go:");
        if (colon == std::string_view::npos || !isGoFile(inner.substr(0, colon + 3)) ||
            positionEnd(inner, colon + 3) != inner.size()) {
            continue;
        }
        out.append(line, copied, open - copied);
        copied = close + 1;
    }
    out.append(line, copied, std::string_view::npos);
    return out;
}

// The .vel file source<i>.go was translated from, if `path` names such a file.
std::optional<std::string_view> sourceOf(std::string_view path, const std::vector<std::string>& sourcePaths) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!hasPrefix(base, "source") || !support::hasSuffix(base, ".go")) return std::nullopt;
    base = base.substr(6, base.size() - 9);
    if (base.empty() || base.size() > 9 || (base.size() > 1 && base.front() == '0')) return std::nullopt;
    std::size_t index = 0;
    for (const char c : base) {
        if (!isDigit(c)) return std::nullopt;
        index = index * 10 + static_cast<std::size_t>(c - '0');
    }
    if (index >= sourcePaths.size()) return std::nullopt;
    return sourcePaths[index];
}

// A compile error: "<path>:<line>[:<column>]: <message>", where the path is one of the
// .vel files, the support code (<velora>) or a Go file of the package.
struct Diagnostic {
    std::string_view path;
    std::string_view position;  // ":<line>[:<column>]"
    std::string_view message;
};

class DiagnosticReader {
public:
    explicit DiagnosticReader(const std::vector<std::string>& sourcePaths) : sourcePaths_(sourcePaths) {
        for (const std::string& path : sourcePaths) sources_.insert(path);
    }

    // The first ":<line>[:<column>]: " after a known path; a .vel path may hold colons
    // and spaces of its own.
    std::optional<Diagnostic> read(std::string_view line) const {
        for (std::size_t colon = line.find(':'); colon != std::string_view::npos; colon = line.find(':', colon + 1)) {
            const std::size_t end = positionEnd(line, colon);
            if (end == colon || line.substr(end, 2) != ": ") continue;
            const std::string_view path = line.substr(0, colon);
            if (sources_.contains(std::string(path)) || path == "<velora>" || isGoFile(path)) {
                return Diagnostic{path, line.substr(colon, end - colon), line.substr(end + 2)};
            }
        }
        return std::nullopt;
    }

    // The diagnostic as the user reads it.
    std::string rewrite(const Diagnostic& diagnostic) const {
        const std::string message = inUserTerms(diagnostic.message);
        if (!isGoFile(diagnostic.path)) {
            return std::string(diagnostic.path) + std::string(diagnostic.position) + ": " + message;
        }
        // Every Go file of the program's packages is generated. A line there outside
        // the line directives (package clause, imports) has no counterpart in the .vel,
        // so only the .vel file is named, if one became that file.
        if (const std::optional<std::string_view> source = sourceOf(diagnostic.path, sourcePaths_)) {
            return std::string(*source) + ": " + message;
        }
        return message;
    }

private:
    const std::vector<std::string>& sourcePaths_;
    std::unordered_set<std::string> sources_;
};

}  // namespace

GoMessages goMessagesInUserTerms(std::string_view output, const std::vector<std::string>& sourcePaths) {
    const DiagnosticReader reader(sourcePaths);
    const std::vector<std::string_view> lines = support::split(output, '\n');
    // Only the compiler's messages about the program's packages are rewritten: a line
    // counts as one from the header of such a package to the next header.
    std::vector<bool> ofProgram(lines.size(), false);
    bool inProgram = false;
    bool compileErrors = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (isPackageHeader(lines[i])) {
            inProgram = isProgramHeader(lines[i]);
            continue;
        }
        ofProgram[i] = inProgram;
        if (inProgram && !compileErrors) compileErrors = reader.read(withoutGeneratedOrigins(lines[i])).has_value();
    }
    if (!compileErrors) return {std::string(output), false};

    std::string text;
    text.reserve(output.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        if (isProgramHeader(lines[i])) continue;
        if (ofProgram[i]) {
            const std::string line = withoutGeneratedOrigins(lines[i]);
            const std::optional<Diagnostic> diagnostic = reader.read(line);
            text += diagnostic ? reader.rewrite(*diagnostic) : inUserTerms(line);
        } else {
            text += lines[i];
        }
        if (!last) text += '\n';
    }
    return {std::move(text), true};
}

}  // namespace compiler
