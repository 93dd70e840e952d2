// Declarations that each probe one rule of Go (see probe_declarations.cpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace oracle {

// A probe's leading "import" lines name the libraries it needs.
const std::vector<std::string>& probeDeclarations();

// `text` with `probe` at its end and the probe's imports after the module line and
// imports of the text.
std::string withProbe(std::string_view text, const std::string& probe);

}  // namespace oracle
