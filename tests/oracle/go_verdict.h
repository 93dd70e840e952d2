// The Go toolchain's verdict on generated modules: whether `go build` accepts them.
// Every go run is time-limited, so a stuck toolchain cannot hang the oracle.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace oracle {

struct GoVerdict {
    bool builds = false;
    std::string messages;  // go's error output when it does not build
};

class GoJudge {
public:
    // `timeoutSeconds` bounds each go run. Go's build cache folder is read here and
    // passed to every go run, so the user cache folder may change afterwards.
    explicit GoJudge(int timeoutSeconds);

    // `go build -mod=mod -o <file> .` in the generated module folder, as velora runs it:
    // for the host, or for js/wasm when `frontend`.
    GoVerdict build(const std::string& moduleDir, bool frontend) const;

    // Many modules judged by one go run, each as a package tree of its own inside one
    // module under `batchDir` (a fresh folder, removed afterwards), compiled without
    // linking; the front ends (`frontend[i]`, built for js/wasm) by a second run. Nothing
    // for a module that the batch cannot judge alone (another go.mod, no main function
    // to link, a go run that failed as a whole): those need build().
    std::vector<std::optional<GoVerdict>> compileAll(const std::vector<std::string>& moduleDirs,
                                                     const std::vector<bool>& frontend,
                                                     const std::string& batchDir) const;

private:
    std::vector<std::optional<GoVerdict>> compileGroup(const std::vector<std::string>& moduleDirs,
                                                       const std::string& batchDir, bool frontend) const;
    const std::vector<std::string>& env(bool frontend) const { return frontend ? wasmEnv_ : env_; }

    std::vector<std::string> env_;
    std::vector<std::string> wasmEnv_;
    std::string timeout_;
};

}  // namespace oracle
