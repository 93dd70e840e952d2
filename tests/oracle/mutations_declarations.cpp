// Mutations that add declarations: one of the probes of probe_declarations.cpp at the
// end of the file, or a method named like a field of its class.
#include <algorithm>

#include "oracle/mutation.h"
#include "oracle/probes.h"

namespace oracle {
namespace {

using Tokens = SourceTokens;

std::optional<Mutation> addDeclaration(const Tokens& t, Rng& rng) {
    const std::string& declaration = rng.pick(probeDeclarations());
    const int line = static_cast<int>(std::count(t.text().begin(), t.text().end(), '\n')) + 2;
    const std::string first = declaration.substr(0, declaration.find('\n'));
    return Mutation{withProbe(t.text(), declaration), describe("declaração nova", line, "", first + " ...")};
}

std::optional<Mutation> methodNamedLikeField(const Tokens& t, Rng& rng) {
    // (field name, index of the class body's "}")
    std::vector<std::pair<std::string_view, std::size_t>> sites;
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (t.at(i).text != "class" || !t.is(i + 2, "{") || t.at(i + 2).match < 0) continue;
        const std::size_t close = static_cast<std::size_t>(t.at(i + 2).match);
        for (std::size_t j = i + 3; j < close; ++j) {
            if (t.at(j).match > static_cast<int>(j)) {
                j = static_cast<std::size_t>(t.at(j).match);
                continue;
            }
            if (t.at(j).kind == Kind::Word && t.is(j + 1, ":") && t.at(j - 1).kind == Kind::Newline) {
                sites.push_back({t.at(j).text, close});
            }
        }
    }
    if (sites.empty()) return std::nullopt;
    const auto [field, close] = rng.pick(sites);
    std::string name(field);
    if (rng.below(2) == 0 && name.front() >= 'a' && name.front() <= 'z') {
        name.front() = static_cast<char>(name.front() - 'a' + 'A');
    }
    const std::string method = "    fn " + name + "() -> int {\n        return 1\n    }\n";
    const std::size_t at = t.lineStart(t.at(close).offset);
    return Mutation{replaced(t.text(), at, at, method),
                    describe("método com nome de campo", t.at(close).line, "", "fn " + name + "() -> int")};
}

}  // namespace

std::string withProbe(std::string_view text, const std::string& probe) {
    std::string imports;
    std::string_view body = probe;
    while (body.substr(0, 7) == "import ") {
        const std::size_t end = body.find('\n');
        const std::string line(body.substr(0, end + 1));
        // An import the text has already is not written twice.
        if (text.substr(0, line.size()) != line && text.find("\n" + line) == std::string_view::npos) imports += line;
        body.remove_prefix(end + 1);
    }
    // The imports go after the file's module line and imports (with the blank and
    // comment lines among them), before its first declaration.
    std::size_t at = 0;
    for (std::size_t line = 0; line < text.size();) {
        const std::size_t end = std::min(text.find('\n', line), text.size());
        std::string_view content = text.substr(line, end - line);
        while (!content.empty() && (content.front() == ' ' || content.front() == '\t')) content.remove_prefix(1);
        const std::size_t next = end == text.size() ? end : end + 1;
        if (content.substr(0, 7) == "module " || content.substr(0, 7) == "import ") {
            at = next;
        } else if (!content.empty() && content.substr(0, 2) != "//" && content != "\r") {
            break;
        }
        line = next;
    }
    std::string out(text.substr(0, at));
    out += imports;
    out += text.substr(at);
    if (!out.empty() && out.back() != '\n') out += "\n";
    out += "\n";
    out += body;
    out += "\n";
    return out;
}

std::vector<NamedOperator> declarationOperators() {
    // The probes are many and each one is a rule of its own: they get three shares.
    return {
        {"declaração", addDeclaration},
        {"declaração", addDeclaration},
        {"declaração", addDeclaration},
        {"método-campo", methodNamedLikeField},
    };
}

}  // namespace oracle
