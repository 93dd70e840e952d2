// build, check, run and test: generated Go modules compiled by the Go toolchain.
#pragma once

#include <string>
#include <vector>

namespace cli {

// Builds the project for its target (api builds as backend; fullstack builds the web
// half into build/web first) and returns the path of the last output. With `check`
// every package is compiled and nothing is linked or written (the path is empty).
std::string build(const std::string& root, const std::string& target, bool check);

// How a single-entry build makes its Go module: by the Go translation, or (ir) from
// the project's flow module, optimised first when `optimize` is set.
struct BuildMode {
    bool ir = false;
    bool optimize = false;
};

// One build of `entry` for target basic, backend or frontend into `outputDir`.
std::string buildEntryMode(const std::string& root, const std::string& target, bool check,
                           const std::string& entry, const std::string& outputDir, BuildMode mode = {});

// Runs every tests/**/*_test.vel file as a program; throws "falhas nos testes" when one fails.
void runTests(const std::string& root);
void runTest(const std::string& root, const std::string& testFile);

// The commands, with the whole argument list (command word first).
void buildCommand(const std::vector<std::string>& args);
void testCommand(const std::vector<std::string>& args);

}  // namespace cli
