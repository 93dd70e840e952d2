// The JSON form of a token list, as the tokens command prints it.
#include "support/files.h"
#include "support/json_writer.h"
#include "syntax/token.h"

namespace compiler {

std::string tokensJson(const TokenList& tokens) {
    support::JsonWriter json(/*indent=*/true);
    json.beginArray();
    for (const Token& token : tokens) {
        json.beginObject();
        json.key("Text");
        json.string(token.Text);
        json.key("Line");
        json.integer(token.Line);
        json.key("Column");
        json.integer(token.Column);
        json.endObject();
    }
    json.endArray();
    return json.take();
}

std::string Tokens(const std::string& path) {
    std::string content = support::readRegularFile(path);
    std::string_view text = content;
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return tokensJson(lex(text));
}

}  // namespace compiler
