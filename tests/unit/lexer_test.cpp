/*
 * Tests the lexer: token texts with lines and columns, error messages, tokens that point into the
 * source, the JSON form of a token list, and a chunked ParserTokenStream that must match lexing
 * the whole text. Helpers render tokens as compact strings such as "x@1:3", so each case's
 * expectation fits on one line. The stream test walks tokens exactly as a parser does, refilling
 * near the end of the buffer, and repeats for every chunk size from one byte to one past the
 * source length. Errors are compared by their text, which begins with line:column.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/error.h"
#include "syntax/token.h"

namespace {

using compiler::lex;

// Renders tokens as "text@line:column" separated by spaces, "\n" shown as \n.
std::string render(std::string_view source) {
    std::string out;
    for (const compiler::Token& t : lex(source)) {
        if (!out.empty()) out += ' ';
        // A newline token is printed as \n, so an expectation never spans lines; its line is the
        // line that it ends.
        out += t.Text == "\n" ? std::string("\\n") : std::string(t.Text);
        out += '@' + std::to_string(t.Line) + ':' + std::to_string(t.Column);
    }
    return out;
}

std::string errorOf(std::string_view source) {
    try {
        lex(source);
    } catch (const support::Error& e) {
        return std::string(e.text());
    }
    return "no error";
}

struct LexCase {
    const char* name;
    std::string source;
    std::string tokens;
};

TEST(Lexer, TokensLinesAndColumns) {
    // Columns count characters, not bytes, so "ação" takes columns 1 to 4 and "único" starts at 6;
    // in "a\r\n" the carriage return takes column 2 and the newline sits at 3; operators pair
    // greedily, so "!==" gives != then =; a dot joins a number only when a digit follows, so
    // "1..65536" yields two separate dots.
    const LexCase cases[] = {
        {"empty", "", "<EOF>@1:1"},
        {"crlf", "a\r\n", "a@1:1 \\n@1:3 <EOF>@2:1"},
        {"comment without newline", "x // nota", "x@1:1 <EOF>@1:3"},
        {"comment keeps its column for the newline", "x // c\ny", "x@1:1 \\n@1:3 y@2:1 <EOF>@2:2"},
        {"colon equals is two tokens", "x := 1", "x@1:1 :@1:3 =@1:4 1@1:6 <EOF>@1:7"},
        {"arrow", "a->b", "a@1:1 ->@1:2 b@1:4 <EOF>@1:5"},
        {"equals minus", "a=-1", "a@1:1 =@1:2 -@1:3 1@1:4 <EOF>@1:5"},
        {"not equal then equal", "!==", "!=@1:1 =@1:3 <EOF>@1:4"},
        {"all pairs", "== != <= >= && || -> += -= *= /=",
         "==@1:1 !=@1:4 <=@1:7 >=@1:10 &&@1:13 ||@1:16 ->@1:19 +=@1:22 -=@1:25 *=@1:28 /=@1:31 "
         "<EOF>@1:33"},
        {"escaped quote", R"(s = "a\"b" + c)", R"(s@1:1 =@1:3 "a\"b"@1:5 +@1:12 c@1:14 <EOF>@1:15)"},
        {"accented identifiers count characters", "ação único", "ação@1:1 único@1:6 <EOF>@1:11"},
        {"five-letter accented words", "olhás mundé", "olhás@1:1 mundé@1:7 <EOF>@1:12"},
        {"tab is one column", "\tx", "x@1:2 <EOF>@1:3"},
        {"unicode spaces are skipped", "a\u00a0b\u3000c", "a@1:1 b@1:3 c@1:5 <EOF>@1:6"},
        {"digits in identifiers", "x١٢ _a1", "x١٢@1:1 _a1@1:5 <EOF>@1:8"},
        {"number with exponent letter", "1e5", "1@1:1 e5@1:2 <EOF>@1:4"},
        {"number then dot", "1.", "1@1:1 .@1:2 <EOF>@1:3"},
        {"range", "1..65536", "1@1:1 .@1:2 .@1:3 65536@1:4 <EOF>@1:9"},
        {"decimal", "3.25.x", "3.25@1:1 .@1:5 x@1:6 <EOF>@1:7"},
        {"string with multibyte text", "\"pé\" x", "\"pé\"@1:1 x@1:6 <EOF>@1:7"},
        {"escapes", R"("\a\b\f\n\r\t\v\\\"\x41\101\u00e9\U0001F600")",
         R"("\a\b\f\n\r\t\v\\\"\x41\101\u00e9\U0001F600"@1:1 <EOF>@1:45)"},
        {"operators", "{}()[],:;.+-*/%<>=!&|",
         "{@1:1 }@1:2 (@1:3 )@1:4 [@1:5 ]@1:6 ,@1:7 :@1:8 ;@1:9 .@1:10 +@1:11 -@1:12 *@1:13 "
         "/@1:14 %@1:15 <@1:16 >=@1:17 !@1:19 &@1:20 |@1:21 <EOF>@1:22"},
        {"lines", "fn f() {\n  return 1\n}\n",
         "fn@1:1 f@1:4 (@1:5 )@1:6 {@1:8 \\n@1:9 return@2:3 1@2:10 \\n@2:11 }@3:1 \\n@3:2 <EOF>@4:1"},
    };
    for (const LexCase& c : cases) {
        EXPECT_EQ(render(c.source), c.tokens) << c.name;
    }
}

TEST(Lexer, ErrorsNameThePositionAndTheCharacter) {
    // Unexpected characters are quoted with escapes for the byte-order mark, NUL, apostrophe and
    // backslash, printable non-ASCII such as € is shown as itself, and an invalid byte as the
    // replacement character; every string error points at the opening quote rather than at the bad
    // escape or line break.
    const LexCase cases[] = {
        {"number sign", "x = 1\n    #", "2:5: E001 caractere inesperado '#'"},
        {"dollar", "$", "1:1: E001 caractere inesperado '$'"},
        {"byte-order mark", "\xEF\xBB\xBFx", "1:1: E001 caractere inesperado '\\ufeff'"},
        {"nul byte", std::string("a \0", 3), "1:3: E001 caractere inesperado '\\x00'"},
        {"apostrophe", "'a'", "1:1: E001 caractere inesperado '\\''"},
        {"backslash", "\\", "1:1: E001 caractere inesperado '\\\\'"},
        {"invalid byte", "ab \xff", "1:4: E001 caractere inesperado '\xEF\xBF\xBD'"},
        {"symbol", "x €", "1:3: E001 caractere inesperado '€'"},
        {"question mark", "a ?", "1:3: E001 caractere inesperado '?'"},
        {"unterminated at line end", "x = \"abc\ny\"", "1:5: E001 texto sem fechamento"},
        {"unterminated at input end", "  \"abc", "1:3: E001 texto sem fechamento"},
        {"backslash at input end", "\"abc\\", "1:1: E001 texto sem fechamento"},
        {"unknown escape", "x\n \"a\\qb\"", "2:2: E001 texto inválido"},
        {"escaped apostrophe", "\"\\'\"", "1:1: E001 texto inválido"},
        {"octal above 255", "\"\\400\"", "1:1: E001 texto inválido"},
        {"short hex", "\"\\x4\"", "1:1: E001 texto inválido"},
        {"surrogate", "\"\\ud800\"", "1:1: E001 texto inválido"},
        {"escaped line break", "\"a\\\nb\"", "1:1: E001 texto inválido"},
        {"after accented text", "ção @", "1:5: E001 caractere inesperado '@'"},
    };
    for (const LexCase& c : cases) {
        EXPECT_EQ(errorOf(c.source), c.tokens) << c.name;
    }
}

TEST(Lexer, TokensAreSlicesOfTheSource) {
    const std::string source = "let nome = \"Olá\"\n";
    const auto tokens = lex(source);
    ASSERT_EQ(tokens.size(), 6u);
    // Tokens are views into the source, so the string token, the fourth of six, starts exactly at
    // byte 11 of the text; the source must outlive the tokens.
    EXPECT_EQ(tokens[3].Text.data(), source.data() + 11);
    EXPECT_EQ(tokens.back().Text, "<EOF>");
}

// A token as "text@line", "\n" shown as \n.
std::string tokenAt(std::string_view text, int line) {
    return (text == "\n" ? std::string("\\n") : std::string(text)) + '@' + std::to_string(line);
}

// What lexEach gives: the tokens, then the error if any.
struct Lexed {
    std::vector<std::string> tokens;
    std::string error;
};

Lexed lexed(std::string_view source) {
    Lexed out;
    try {
        // lexEach calls back as each token is found, so the tokens before an error are already
        // collected when the exception ends the walk.
        compiler::lexEach(source, [&](const compiler::Token& t) { out.tokens.push_back(tokenAt(t.Text, t.Line)); });
    } catch (const support::Error& e) {
        out.error = e.text();
    }
    return out;
}

// The stream walked as the parser walks it: a token at a time, looking two ahead,
// refilling when fewer than three are at hand. A lexical error may come before the
// tokens that precede it, so errors are compared on their own.
std::string streamed(std::string_view source, std::size_t chunkBytes, const std::vector<std::string>& expected) {
    std::string out;
    try {
        compiler::ParserTokenStream stream(source, chunkBytes);
        std::size_t pos = 0;
        for (;;) {
            // base() counts tokens dropped by earlier refills, so base() + pos is the token's
            // index in the whole stream.
            const std::size_t index = stream.base() + pos;
            for (std::size_t n = 0; n <= 2; ++n) {
                // Lookahead past the buffered tokens is clamped to the last one, just as the
                // expected index is clamped to the last expected token.
                const std::size_t last = stream.size() - 1;
                const compiler::ParserToken& t = stream.tokens()[std::min(pos + n, last)];
                const std::size_t want = std::min(index + n, expected.size() - 1);
                if (tokenAt(t.text(), static_cast<int>(t.line)) != expected[want]) {
                    return "mismatch at " + std::to_string(want);
                }
            }
            out += expected[index] + ' ';
            // The walk ends when pos reaches the last buffered token.
            if (pos + 1 == stream.size()) return out;
            ++pos;
            if (pos + 2 >= stream.size()) {
                // The walk continues from index 0 after refill(pos), so the tokens from pos onward
                // must be at the front of the new buffer.
                stream.refill(pos);
                pos = 0;
            }
        }
    } catch (const support::Error& e) {
        return std::string(e.text());
    }
}

// checkRest on a fresh stream: the first lexical error of the text, or nothing.
std::string checkedRest(std::string_view source, std::size_t chunkBytes) {
    try {
        compiler::ParserTokenStream stream(source, chunkBytes);
        // checkRest is called before any token is consumed, so it must cover the whole text.
        stream.checkRest();
    } catch (const support::Error& e) {
        return std::string(e.text());
    }
    return "";
}

TEST(ParserTokenStream, SameTokensAndErrorsAsLexForEveryChunkSize) {
    // Several sources put their error after a few lines, in an unterminated string or in a
    // trailing invalid byte, so with small chunks the error lies in a later chunk than the first
    // tokens.
    const std::string sources[] = {
        "",
        "\n\n\n",
        "x",
        "enum E { A }\nf\"x\" [\n]\n",
        "x // c\ny\n\n// only a comment\nz",
        "  ação\n  único = 1.5\n",
        "a\nb\nc\nd\ne\n",
        "x = 1\ny = 2\n  #\n",
        "x = 1\n\"abc\ny\"\n",
        "x\n\"a\\\nb\"\n",
        "x = 1\ny\n\xff",
        "a\nb\nc\n\"abc",
    };
    for (const std::string& source : sources) {
        const Lexed whole = lexed(source);
        std::string tokens;
        for (const std::string& token : whole.tokens) tokens += token + ' ';
        for (std::size_t chunk = 1; chunk <= source.size() + 1; ++chunk) {
            // When the whole text fails to lex, the stream must report that same error instead of
            // any tokens; otherwise the walked tokens must match exactly.
            EXPECT_EQ(streamed(source, chunk, whole.tokens), whole.error.empty() ? tokens : whole.error)
                << source << " in chunks of " << chunk;
            EXPECT_EQ(checkedRest(source, chunk), whole.error) << source << " in chunks of " << chunk;
        }
    }
}

TEST(TokensJson, IndentedWithGoEscaping) {
    const auto json = compiler::tokensJson(lex("a && b->c\n"));
    EXPECT_EQ(json,
              "[\n"
              "  {\n    \"Text\": \"a\",\n    \"Line\": 1,\n    \"Column\": 1\n  },\n"
              "  {\n    \"Text\": \"\\u0026\\u0026\",\n    \"Line\": 1,\n    \"Column\": 3\n  },\n"
              "  {\n    \"Text\": \"b\",\n    \"Line\": 1,\n    \"Column\": 6\n  },\n"
              "  {\n    \"Text\": \"-\\u003e\",\n    \"Line\": 1,\n    \"Column\": 7\n  },\n"
              "  {\n    \"Text\": \"c\",\n    \"Line\": 1,\n    \"Column\": 9\n  },\n"
              "  {\n    \"Text\": \"\\n\",\n    \"Line\": 1,\n    \"Column\": 10\n  },\n"
              "  {\n    \"Text\": \"\\u003cEOF\\u003e\",\n    \"Line\": 2,\n    \"Column\": 1\n  }\n"
              "]");
}

}  // namespace
