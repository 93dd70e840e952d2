// Sources made straight from text, for tests of the passes that need no files.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "syntax/parser.h"
#include "syntax/source.h"

namespace testing_support {

inline compiler::Source sourceFromText(const std::string& path, const std::string& module,
                                       const std::string& text) {
    compiler::Source source;
    source.Path = path;
    source.Module = module;
    source.Body = text;
    source.Tree = compiler::Parse(text);
    return source;
}

// Several sources in one list (sources move: their trees are not copied).
template <typename... Sources>
std::vector<compiler::Source> sourceList(Sources&&... sources) {
    std::vector<compiler::Source> list;
    (list.push_back(std::forward<Sources>(sources)), ...);
    return list;
}

}  // namespace testing_support
