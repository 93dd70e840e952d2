// The installed Go toolchain: found as `go` on PATH (1.23 or newer), used to build
// generated modules, to report its version and root, and to format generated Go text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/error.h"

namespace compiler {

inline constexpr std::string_view kGoMissing =
    "Go 1.23+ não encontrado no PATH; instale o Go e reabra o terminal";

// Throws Error(kGoMissing) when `go` is not on PATH; returns its full path otherwise.
std::string requireGo();

// `go env GOROOT`, trimmed.
std::string goRoot();

// GOOS and GOARCH of the programs that build/run/test produce: windows/amd64 on a
// Windows host, the host's own elsewhere, so the result can run where it was built.
std::string_view targetOS() noexcept;
std::string_view targetArch() noexcept;

// Environment entries appended to every `go build`, in order: GOWORK=off,
// GOTOOLCHAIN=local, then GOOS, GOARCH and CGO_ENABLED=0 for `goos`/`goarch`.
std::vector<std::string> goBuildEnv(std::string_view goos, std::string_view goarch);

// What goBuild and goCheck throw when go stopped at compile errors: go's messages are
// on standard error already and say what is wrong; the text is only go's exit
// ("exit status 1").
class GoCompileErrors : public support::Error {
public:
    using support::Error::Error;
};

// Runs `go` with `args` in `workDir`, standard output and error inherited, standard
// input not connected, `env` appended to the environment. Throws "exit status N".
// With `sourcePaths` (the .vel files the generated code names, the i-th translated into
// source<i>.go), standard error is passed on once go ends, with those paths as velora
// writes them (go_output_paths.h) and compile errors in the program's terms
// (go_messages.h); a build stopped at compile errors throws GoCompileErrors.
void goBuild(const std::string& workDir, const std::vector<std::string>& args,
             const std::vector<std::string>& env, const std::vector<std::string>& sourcePaths = {});

// Compiles the module in `workDir` the way `go build` does, with the same messages on
// standard error, but keeps nothing: every package is compiled into Go's build cache
// and nothing is linked, so checking an unchanged program costs no more than building
// it. Throws "exit status N", GoCompileErrors as goBuild does.
void goCheck(const std::string& workDir, const std::vector<std::string>& env,
             const std::vector<std::string>& sourcePaths = {});

// The canonical gofmt layout of one Go source file. A text that does not parse is
// rejected with gofmt's message without the file prefix (e.g. "3:1: expected ...").
// `sourceName` is the path the text's line directives name, left out of messages too.
std::string formatGo(std::string_view source, std::string_view sourceName = {});

// The gofmt in use, told apart from any other: its path, size and modification time;
// empty when they cannot be read.
std::string formatterIdentity();

// Formats the Go files in place with gofmt, in as few runs as the system's limit on
// a command line allows (`roomBytes`, when given, stands for the room that limit
// leaves for the file names, as platform::argumentRoom measures it). For each file,
// nothing when it was formatted, else its error as formatGo words it. Throws when
// gofmt cannot run. `sourceNames`, when given, holds for each file the path its line
// directives name: gofmt reports positions after a directive under that path, and such
// a message is given without the path as well.
std::vector<std::optional<std::string>> formatGoFiles(const std::vector<std::string>& files,
                                                     std::optional<std::size_t> roomBytes = std::nullopt,
                                                     const std::vector<std::string>& sourceNames = {});

}  // namespace compiler
