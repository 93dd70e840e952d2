#include "gogen/stdlib_texts.h"

#include "gogen/stdlib_texts_data.h"

namespace compiler {

std::optional<std::string_view> stdlibText(std::string_view name) {
    for (const EmbeddedStdlibText& text : embeddedStdlibTexts()) {
        if (name == text.name) {
            // The Go text is plain bytes; viewing them as char changes nothing.
            return std::string_view(reinterpret_cast<const char*>(text.bytes), text.size);
        }
    }
    return std::nullopt;
}

}  // namespace compiler
