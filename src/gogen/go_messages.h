// Go's compile errors in the words of the person who wrote the .vel files. go compiles
// the module velora generated, so its messages name what velora made: the packages
// (# velapp/src/loja, "velapp/stdlib/json"), the Go files (./source0.go:4:8) and the
// declarations velora adds or renames (__vr_generic_maior_int, velAssert1f2e3d).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace compiler {

struct GoMessages {
    std::string text;
    // The compiler rejected a package of the program: below a header such as
    // "# velapp/src/a", go wrote at least one "path:line[:col]: message" line about a
    // .vel file, the support code (<velora>) or a Go file of the package.
    bool compileErrors = false;
};

// `output` is go's standard error with the .vel paths as velora writes them
// (restoreSourcePaths); `sourcePaths[i]` is the .vel file translated into source<i>.go.
// When it holds compile errors, the text comes back without the headers of the
// program's packages ("# velapp", "# velapp/src/a"), and their messages with
// - import paths as the program writes them: velapp/src/a/b -> app.a.b,
//   velapp/stdlib/json -> json;
// - the names velora generates as the program writes them: __vr_generic_maior_int ->
//   maior[int] (a name with two readings, such as __vr_generic_a_b_int, stays as it is),
//   __vr_Option_int -> Option[int], __vr_Result_string -> Result[string],
//   __vr_n_tipo -> tipo, velAssert<hex> -> assert, velParallel<hex> -> parallel;
// - no position in a generated Go file: a position moved by a line directive loses its
//   "[.../source0.go:6:6]", and a message at a Go line outside the directives (package
//   clause, imports) names only the .vel file that became that Go file, or no file.
// Any other output (a module go cannot download, a link error) comes back unchanged.
GoMessages goMessagesInUserTerms(std::string_view output, const std::vector<std::string>& sourcePaths);

}  // namespace compiler
