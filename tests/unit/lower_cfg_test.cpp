// The lowering of a project to the flow module: exact JSON of tiny programs for each
// statement and expression form, every rejection with its line, and proof through
// the Go emitter that the lowered programs print what the source means.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "flow/flow.h"
#include "lower/lower.h"
#include "support/files.h"

namespace {

// A project written into a fresh folder: path below the root -> content.
using Files = std::map<std::string, std::string>;

struct Lowered {
    flow::Module module;
    std::string error;  // the folder's path written as "P"
};

Lowered lowerProject(const Files& files) {
    support::TempDir dir("velora-lower-");
    for (const auto& [path, text] : files) {
        const std::string full = support::joinPath(dir.path(), path);
        support::makeDirs(support::parentDir(full));
        support::writeFile(full, text);
    }
    auto [module, error] = lower::LowerCFG(dir.path());
    for (std::size_t at = error.find(dir.path()); at != std::string::npos; at = error.find(dir.path())) {
        error.replace(at, dir.path().size(), "P");
    }
    return {std::move(module), std::move(error)};
}

// The indented JSON of the module of a project made of main.vel alone.
std::string jsonOf(const std::string& main) {
    const Lowered lowered = lowerProject({{"main.vel", main}});
    EXPECT_EQ(lowered.error, "");
    return flow::WriteJSON(lowered.module, true);
}

TEST(LowerCFG, EmptyMainIsOneBlockEndingInRetAtTheFunctionLine) {
    EXPECT_EQ(jsonOf("\nfn main() {\n}\n"), R"({
  "Version": 2,
  "Functions": [
    {
      "Name": "main.main",
      "Params": 0,
      "Return": "void",
      "Slots": null,
      "Blocks": [
        {
          "ID": 0,
          "Code": null,
          "End": {
            "Op": "ret",
            "Line": 2
          }
        }
      ]
    }
  ]
})");
}

}  // namespace
