// The line directives of the generated Go are written where the unformatted text's own
// line count would drift, so they only hold if gofmt keeps the line structure of that
// text. Here every code line of a large and varied translation must stand for the same
// source line before and after gofmt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corpus.h"
#include "platform/process.h"
#include "support/text.h"
#include "translate_support.h"

namespace {

using testing_support::TranslationBuild;

struct CodeLine {
    std::string position;  // "file:line", "?" before the first directive
    std::string text;
};

// The code lines of a Go text (blank lines and directives left out) with the source
// position their directives give them. Lines of velora's own support code, which gofmt
// reflows, are left out.
std::vector<CodeLine> positionsOf(const std::string& go) {
    std::vector<CodeLine> positions;
    std::string file;
    long line = 0;
    for (std::string_view text : support::split(go, '\n')) {
        const std::string_view code = support::trimSpace(text);
        if (support::hasPrefix(text, "//line ")) {
            const std::string_view place = text.substr(7);
            const std::size_t colon = place.rfind(':');
            file = std::string(place.substr(0, colon));
            line = std::stol(std::string(place.substr(colon + 1)));
            continue;
        }
        if (const std::size_t inline_ = code.find("/*line "); inline_ != std::string_view::npos) {
            const std::string_view place = code.substr(inline_ + 7, code.find("*/", inline_) - inline_ - 7);
            line = std::stol(std::string(place.substr(place.rfind(':') + 1)));
        }
        if (!code.empty() && file != "<velora>") {
            positions.push_back({file.empty() ? std::string("?") : file + ":" + std::to_string(line), std::string(code)});
        }
        ++line;
    }
    return positions;
}

TEST(LineDirectives, GofmtKeepsWhatEachLineStandsFor) {
    if (!platform::lookPath("go")) GTEST_SKIP() << "go is not on PATH";
    const std::string shapes =
        "enum Cor { A, B }\n\nstruct Vazio {\n}\n\nclass Conta {\n    saldo: int\n\n    fn depositar(v: int) -> int {\n"
        "        // soma\n\n        self.saldo += v\n        return self.saldo\n    }\n}\n\n"
        "fn escolhe(x: int) -> string {\n    if x > 10 {\n        return \"grande\"\n\n    } else if x > 5 {\n"
        "        return \"médio\"\n        // comentário\n\n    } else if x > 2 {\n        return \"pequeno\"\n"
        "    } else {\n\n        return \"mínimo\"\n    }\n}\n\n"
        "fn main() {\n    let c = Conta(0)\n    while c.saldo < 3 {\n        if c.saldo == 1 {\n\n        }\n"
        "        c.depositar(1)\n        for i in [1, 2] {\n            if i == 2 {\n                break\n"
        "            }\n            continue\n        }\n    }\n    let xs = [\n        1,\n        2\n    ]\n"
        "    assert(len(xs) == 2, \"dois\")\n    print(escolhe(c.saldo), Cor.B, xs)\n}\n";
    const std::vector<std::string> programs = {shapes, bench::generateSource(64 << 10)};
    for (const std::string& program : programs) {
        const TranslationBuild build = TranslationBuild::specialized({{program}});
        if (&program == &programs.front()) {
            // The else-ifs after a branch with blank lines need the inline form.
            EXPECT_NE(build.unformatted().find("} else /*line main.vel:21*/ if (x > 5) {"), std::string::npos)
                << build.unformatted();
        }
        const std::vector<CodeLine> before = positionsOf(build.unformatted());
        const std::vector<CodeLine> after = positionsOf(build.formatted());
        ASSERT_EQ(before.size(), after.size());
        for (std::size_t i = 0; i < before.size(); ++i) {
            ASSERT_EQ(before[i].position, after[i].position) << before[i].text << "\n" << after[i].text;
        }
    }
}

}  // namespace
