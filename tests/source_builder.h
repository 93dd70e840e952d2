// Sources made straight from text, for tests of the passes that need no files.
#pragma once

#include <string>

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

}  // namespace testing_support
