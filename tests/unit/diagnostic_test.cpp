/*
 * Checks that DescribeError splits texts of the form "path:line[:column]: Ecode message" into the
 * fields that diagnosticJson writes, and that any text it cannot split becomes code E000, with the
 * whole text as the message. Each case pairs an input with the exact JSON expected, so key order,
 * left-out fields and escapes are all part of what is tested.
 */
#include <gtest/gtest.h>

#include "gogen/diagnostic.h"

namespace {

using compiler::DescribeError;
using compiler::diagnosticJson;

// One message text and the exact JSON that its description must give.
struct DescribeCase {
    const char* text;
    const char* json;
};

TEST(DescribeError, SplitsTheConventionalForms) {
    const DescribeCase cases[] = {
        {"src/shop/x.vel:4:9: E002 esperado ) (encontrado \"\\n\")",
         R"j({"code":"E002","severity":"error","file":"src/shop/x.vel","line":4,"column":9,"message":"esperado ) (encontrado \"\\n\")"})j"},
        {"/p/main.vel:12: E003 símbolo duplicado: soma",
         R"j({"code":"E003","severity":"error","file":"/p/main.vel","line":12,"message":"símbolo duplicado: soma"})j"},
        {"C:\\p\\main.vel:12:5: E002 inesperado (encontrado \"}\")",
         R"j({"code":"E002","severity":"error","file":"C:\\p\\main.vel","line":12,"column":5,"message":"inesperado (encontrado \"}\")"})j"},
        // Without a path the optional path group still takes the line number.
        {"3:5: E002 fim (encontrado \"<EOF>\")",
         R"j({"code":"E002","severity":"error","file":"3","line":5,"message":"fim (encontrado \"\u003cEOF\u003e\")"})j"},
        {"7: E001 x", R"j({"code":"E001","severity":"error","line":7,"message":"x"})j"},
        {"a:b:1:2:E003\t  msg  ", R"j({"code":"E003","severity":"error","file":"a:b","line":1,"column":2,"message":"msg  "})j"},
        // A path-only E003 text has no line and stays whole.
        {"/p/m.vel: E003 nome reservado: print",
         R"j({"code":"E000","severity":"error","message":"/p/m.vel: E003 nome reservado: print"})j"},
        {"importação circular: app.a", R"j({"code":"E000","severity":"error","message":"importação circular: app.a"})j"},
        {"x.vel:1:2: E004 futuro", R"j({"code":"E000","severity":"error","message":"x.vel:1:2: E004 futuro"})j"},
        {"x.vel:1:2: E002", R"j({"code":"E000","severity":"error","message":"x.vel:1:2: E002"})j"},
        {"x.vel:1:2: E0021 colado", R"j({"code":"E000","severity":"error","message":"x.vel:1:2: E0021 colado"})j"},
        // "." never crosses a line break, in the path or in the message.
        {"x.vel:1:2: E002 a\nb", R"j({"code":"E000","severity":"error","message":"x.vel:1:2: E002 a\nb"})j"},
        {"a\nb:1:2: E002 m", R"j({"code":"E000","severity":"error","message":"a\nb:1:2: E002 m"})j"},
        // White space around the code may include line breaks.
        {"x.vel:1:\nE001\n m", R"j({"code":"E001","severity":"error","file":"x.vel","line":1,"message":"m"})j"},
        {"p.vel:3:x: E003 m", R"j({"code":"E000","severity":"error","message":"p.vel:3:x: E003 m"})j"},
        {"", R"j({"code":"E000","severity":"error","message":""})j"},
        {"<a&b>", R"j({"code":"E000","severity":"error","message":"\u003ca\u0026b\u003e"})j"},
    };
    // The input text is printed next to any failure, so the case that broke is named.
    for (const DescribeCase& c : cases) {
        EXPECT_EQ(diagnosticJson(DescribeError(c.text)), c.json) << c.text;
    }
}

}  // namespace
