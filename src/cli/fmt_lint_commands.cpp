#include "cli/fmt_lint_commands.h"

#include "support/error.h"

namespace cli {

void fmtCommand(const std::vector<std::string>& args) {
    throw support::Error("comando desconhecido: " + args.front());
}

void lintCommand(const std::vector<std::string>& args) {
    throw support::Error("comando desconhecido: " + args.front());
}

}  // namespace cli
