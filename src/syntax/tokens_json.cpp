// The JSON form of a token list, as the tokens command prints it.
#include "support/files.h"
#include "support/json_writer.h"
#include "support/text.h"
#include "syntax/token.h"

namespace compiler {

namespace {

void writeToken(support::JsonWriter& json, const Token& token) {
    json.beginObject();
    json.key("Text");
    json.string(token.Text);
    json.key("Line");
    json.integer(token.Line);
    json.key("Column");
    json.integer(token.Column);
    json.endObject();
}

}  // namespace

std::string tokensJson(const TokenList& tokens) {
    support::JsonWriter json(/*indent=*/true);
    json.beginArray();
    for (const Token& token : tokens) writeToken(json, token);
    json.endArray();
    return json.take();
}

void Tokens(const std::string& path, const std::function<void(std::string_view)>& sink) {
    std::string content = support::readRegularFile(path);
    const std::string_view text = support::withoutByteOrderMark(content);
    // Tokens are not kept: a first scan finds a lexical error before anything is
    // written, a second writes them as it meets them.
    lexEach(text, [](const Token&) {});
    support::JsonWriter json(/*indent=*/true, sink);
    json.beginArray();
    lexEach(text, [&json](const Token& token) { writeToken(json, token); });
    json.endArray();
    json.flush();
}

}  // namespace compiler
