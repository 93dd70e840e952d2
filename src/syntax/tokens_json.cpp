// The JSON form of a token list, as the tokens command prints it.
#include "support/files.h"
#include "support/json_writer.h"
#include "syntax/token.h"

namespace compiler {

namespace {

void writeTokens(support::JsonWriter& json, const TokenList& tokens) {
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
}

}  // namespace

std::string tokensJson(const TokenList& tokens) {
    support::JsonWriter json(/*indent=*/true);
    writeTokens(json, tokens);
    return json.take();
}

void Tokens(const std::string& path, const std::function<void(std::string_view)>& sink) {
    std::string content = support::readRegularFile(path);
    std::string_view text = content;
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const TokenList tokens = lex(text);
    support::JsonWriter json(/*indent=*/true, sink);
    writeTokens(json, tokens);
    json.flush();
}

}  // namespace compiler
