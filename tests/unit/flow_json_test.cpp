// The JSON form of flow modules. Expected texts were produced by Go's encoding/json
// (json.Marshal / json.MarshalIndent with two spaces) for structs with the same
// fields and `json:",omitempty"` tags, and the reading cases by json.Unmarshal.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "flow/flow.h"

namespace {

using namespace flow;

// Every list kind both never made and made but empty, the omitted fields both
// present and absent, escapes and the int64 extremes.
Module sampleModule() {
    Module m;
    // List<T>::empty() makes a list that is made but holds nothing, and it is written as []. A
    // braced {} leaves the list never made, and it is written as null. The empty member string is
    // still written as "".
    m.Enums = {Enum{"enum:Cor", {"Red", ""}}, Enum{"enum:Vazio", List<std::string>::empty()}, Enum{"enum:Nil", {}}};
    // Records cover the same three cases. The one with a field is written out, the made-but-empty
    // one is written "Fields":[], and the never-made one is written "Fields":null.
    m.Records = {Record{"record:P", {Field{"x", "int"}}}, Record{"record:E", List<Field>::empty()},
                 Record{"record:N", {}}};
    m.Version = 2;
    // The second slot has an empty Name, which is left out of the text while its Type stays.
    // Blocks starts never made and is filled below.
    Function mainFunction{"main.main", 1, "void", {Slot{"int", "n"}, Slot{"string", ""}}, {}};
    Block entry{0,
                {Instr{"const", 2, {}, "\"<a>&b\u2028\u2029\xff\n\"", std::numeric_limits<std::int64_t>::max()},
                 Instr{"print", 0, {2}, "", std::numeric_limits<std::int64_t>::min()},
                 Instr{"nop", 0, List<std::int64_t>::empty(), "", 0}},
                Term{"ret", List<std::int64_t>::empty(), List<std::int64_t>::empty(), 3}};
    // Block 1 has made-empty Code, written "Code":[], and block 2 has never-made Code, written
    // null. Code is written even when empty, unlike Args and Targets.
    mainFunction.Blocks = {entry, Block{1, List<Instr>::empty(), Term{"jump", {}, {0}, 0}},
                           Block{2, {}, Term{"branch", {1}, {0, 1}, -1}}};
    // f has made-empty Slots and Blocks, written [], and g has never-made ones, written null.
    // Params 0 and an empty Return are still written.
    m.Functions = {mainFunction, Function{"f", 0, "int", List<Slot>::empty(), List<Block>::empty()},
                   Function{"g", 0, "", {}, {}}};
    return m;
}

// Keys appear in field order, and at module level that order is Enums, Records, Version,
// Functions.
TEST(FlowJson, WritesGoBytesCompact) {
    EXPECT_EQ(
        WriteJSON(sampleModule()),
        R"({"Enums":[{"Name":"enum:Cor","Members":["Red",""]},{"Name":"enum:Vazio","Members":[]},{"Name":"enum:Nil","Members":null}],)"
        R"("Records":[{"Name":"record:P","Fields":[{"Name":"x","Type":"int"}]},{"Name":"record:E","Fields":[]},{"Name":"record:N","Fields":null}],)"
        R"("Version":2,"Functions":[{"Name":"main.main","Params":1,"Return":"void","Slots":[{"Type":"int","Name":"n"},{"Type":"string"}],)"
        R"("Blocks":[{"ID":0,"Code":[{"Op":"const","Dest":2,"Text":"\"\u003ca\u003e\u0026b\u2028\u2029\ufffd\n\"","Line":9223372036854775807},)"
        R"({"Op":"print","Args":[2],"Line":-9223372036854775808},{"Op":"nop","Line":0}],"End":{"Op":"ret","Line":3}},)"
        R"({"ID":1,"Code":[],"End":{"Op":"jump","Targets":[0],"Line":0}},)"
        R"({"ID":2,"Code":null,"End":{"Op":"branch","Args":[1],"Targets":[0,1],"Line":-1}}]},)"
        R"({"Name":"f","Params":0,"Return":"int","Slots":[],"Blocks":[]},{"Name":"g","Params":0,"Return":"","Slots":null,"Blocks":null}]})");
}

// The indented form puts each key and each list element on its own line, two spaces deeper per
// level.
TEST(FlowJson, WritesGoBytesIndented) {
    Module m;
    m.Enums = {Enum{"enum:E", List<std::string>::empty()}};
    m.Version = 2;
    // Slots is never made here, so it is written null. The ret has Args {1}, which appear, and
    // empty Targets, which are left out.
    m.Functions = {Function{"f", 0, "void", {}, {Block{0, {Instr{"const", 1, {}, "\"<\u2028\"", 1}}, Term{"ret", {1}, {}, 2}}}}};
    EXPECT_EQ(WriteJSON(m, true), R"({
  "Enums": [
    {
      "Name": "enum:E",
      "Members": []
    }
  ],
  "Version": 2,
  "Functions": [
    {
      "Name": "f",
      "Params": 0,
      "Return": "void",
      "Slots": null,
      "Blocks": [
        {
          "ID": 0,
          "Code": [
            {
              "Op": "const",
              "Dest": 1,
              "Text": "\"\u003c\u2028\"",
              "Line": 1
            }
          ],
          "End": {
            "Op": "ret",
            "Args": [
              1
            ],
            "Line": 2
          }
        }
      ]
    }
  ]
})");
}

// Enums and Records are left out both when never made and when made empty. Functions is always
// written, as null or as [].
TEST(FlowJson, EmptyModules) {
    Module made;
    made.Enums = List<Enum>::empty();
    made.Records = List<Record>::empty();
    made.Functions = List<Function>::empty();
    // Nothing is made in Module{}, so only Version and a null Functions remain.
    EXPECT_EQ(WriteJSON(Module{}), R"({"Version":0,"Functions":null})");
    // With made-empty lists, Functions changes from null to [] while Enums and Records stay out.
    EXPECT_EQ(WriteJSON(made), R"({"Version":0,"Functions":[]})");
    // An empty list stays "[]" on one line even in the indented form.
    EXPECT_EQ(WriteJSON(made, true), "{\n  \"Version\": 0,\n  \"Functions\": []\n}");
}

// Modules whose every field the text carries: reading gives them back equal,
// made flags included, and writing again gives the same bytes.
TEST(FlowJson, RoundTrip) {
    // sampleModule holds the never-made and made-empty cases for every list kind, and the round
    // trip must keep them wherever the text shows them.
    Module sample = sampleModule();
    // What the text cannot carry (an invalid byte, empty omitted lists) taken out.
    sample.Functions[0].Blocks[0].Code[0].Text = "\"<a>&b\u2028\u2029\ufffd\n\"";
    // The nop's Args was made empty, but an omitted field reads back as never made, so the
    // expected module needs {} here.
    sample.Functions[0].Blocks[0].Code[2].Args = {};
    // The ret's Args and Targets are both omitted in the text, so they are replaced with
    // never-made lists for the same reason.
    sample.Functions[0].Blocks[0].End = Term{"ret", {}, {}, 3};
    // Non-ASCII names, the \x7f byte, a no-break space and a character outside the Basic
    // Multilingual Plane must all come back as the same bytes.
    Module slotNames;
    slotNames.Version = 2;
    slotNames.Functions = {Function{"h\u00e9", 2, "[4]int", {Slot{"[]float", "xs"}, Slot{"record:P", ""}, Slot{"any", "\x7f\u00a0\U0001F600"}},
                                    {Block{0, {Instr{"call", 3, {1, 2}, "h\u00e9", -7}}, Term{"ret", {3}, {}, 0}}}}};
    // Members is written as [] rather than omitted, so these made-empty Members keep their made
    // flag. An empty Name and an empty member string survive too.
    Module emptyEnumMembers;
    emptyEnumMembers.Enums = {Enum{"", List<std::string>::empty()}, Enum{"enum:A", {""}}};
    emptyEnumMembers.Functions = List<Function>::empty();
    // Module{} checks that a null Functions reads back as never made.
    const Module cases[] = {Module{}, sample, slotNames, emptyEnumMembers};
    for (const Module& original : cases) {
        for (const bool indent : {false, true}) {
            const std::string text = WriteJSON(original, indent);
            // ReadJSON returns the module together with an error text, which is empty on success.
            const auto [back, error] = ReadJSON(text);
            ASSERT_EQ(error, "") << text;
            // operator== also compares made flags. So a list read from null must come back never
            // made, and one read from [] must come back made.
            EXPECT_TRUE(back == original) << text;
            // Writing the read module again must reproduce the text byte for byte, in both compact
            // and indented form.
            EXPECT_EQ(WriteJSON(back, indent), text);
        }
    }
}

// An invalid byte is written as the escape \ufffd and read as U+FFFD, which Go
// writes as itself: the text settles after one reading. Empty lists of omitted
// fields are read as never made.
TEST(FlowJson, ReadingSettlesWhatTheTextCannotCarry) {
    const std::string text = WriteJSON(sampleModule());
    const auto [back, error] = ReadJSON(text);
    ASSERT_EQ(error, "");
    EXPECT_EQ(back.Functions[0].Blocks[0].Code[0].Text, "\"<a>&b\u2028\u2029\ufffd\n\"");
    // The nop's made-empty Args was omitted from the text, so it reads back never made.
    EXPECT_FALSE(back.Functions[0].Blocks[0].Code[2].Args.made());
    // The ret's Targets, also omitted, reads back never made as well.
    EXPECT_FALSE(back.Functions[0].Blocks[0].End.Targets.made());
    // "Code":[] reads back as a made list.
    EXPECT_TRUE(back.Functions[0].Blocks[1].Code.made());
    // "Code":null reads back as never made.
    EXPECT_FALSE(back.Functions[0].Blocks[2].Code.made());
    std::string settled = text;
    settled.replace(settled.find("\\ufffd"), 6, "\ufffd");
    EXPECT_EQ(WriteJSON(back), settled);
    // Reading and writing the settled text changes nothing further, so it is a fixed point.
    EXPECT_EQ(WriteJSON(ReadJSON(settled).first), settled);
}

// Inputs Go's json.Unmarshal accepts, and the module Go ends with, marshalled.
TEST(FlowJson, ReadsAsGoDoes) {
    struct Case {
        const char* input;
        const char* written;
    };
    // In the Kelvin case the top-level key folds to "blocks", which matches no Module field, so it
    // is skipped; inside a function the same key fills Blocks. In the unknown-keys case "End" is
    // not a Function field, so its [] is skipped. A null Slots element becomes a zero Slot,
    // written {"Type":""} because Type is never omitted. The byte \xff gives one U+FFFD and the
    // following three-byte sequence gives three.
    const Case cases[] = {
        // Keys match without regard to case; the later of two keys wins.
        {R"({"Version":1,"version":2})", R"({"Version":2,"Functions":null})"},
        {R"({"version":2,"Version":1})", R"({"Version":1,"Functions":null})"},
        {"{\"Functions\":[{\"blocks\":[{\"iD\":4,\"end\":{\"oP\":\"x\"}}],\"slots\":[{\"type\":\"a\",\"NAME\":\"b\"}]}]}",
         R"({"Version":0,"Functions":[{"Name":"","Params":0,"Return":"","Slots":[{"Type":"a","Name":"b"}],"Blocks":[{"ID":4,"Code":null,"End":{"Op":"x","Line":0}}]}]})"},
        // The Kelvin sign folds to k and the long s to s.
        {"{\"Bloc\u212a\u017f\":1,\"Functions\":[{\"Bloc\u212a\u017f\":[{\"ID\":4}]}]}",
         R"({"Version":0,"Functions":[{"Name":"","Params":0,"Return":"","Slots":null,"Blocks":[{"ID":4,"Code":null,"End":{"Op":"","Line":0}}]}]})"},
        // A repeated object merges; a repeated array decodes over the elements
        // already there and drops the rest.
        {R"({"Functions":[{"Blocks":[{"End":{"Op":"ret","Line":5},"End":{"Line":7}}]}]})",
         R"({"Version":0,"Functions":[{"Name":"","Params":0,"Return":"","Slots":null,"Blocks":[{"ID":0,"Code":null,"End":{"Op":"ret","Line":7}}]}]})"},
        {R"({"Functions":[{"Name":"a","Params":3},{"Name":"c"}],"Functions":[{"Name":"b"}]})",
         R"({"Version":0,"Functions":[{"Name":"b","Params":3,"Return":"","Slots":null,"Blocks":null}]})"},
        {R"({"Functions":[{"Blocks":[{"Code":[{"Op":"a","Dest":5,"Args":[1,2]}]}]}],"Functions":[{"Blocks":[{"Code":[{"Op":"b"}]}]}]})",
         R"({"Version":0,"Functions":[{"Name":"","Params":0,"Return":"","Slots":null,"Blocks":[{"ID":0,"Code":[{"Op":"b","Dest":5,"Args":[1,2],"Line":0}],"End":{"Op":"","Line":0}}]}]})"},
        {R"({"Functions":[{"Name":"a"}],"Functions":null})", R"({"Version":0,"Functions":null})"},
        {R"({"Functions":[{"Name":"a"}],"Functions":[]})", R"({"Version":0,"Functions":[]})"},
        // null leaves numbers, strings and records as they are.
        {R"({"Version":null,"Functions":[{"Name":null,"Slots":[null,{"Type":"int"}]}]})",
         R"({"Version":0,"Functions":[{"Name":"","Params":0,"Return":"","Slots":[{"Type":""},{"Type":"int"}],"Blocks":null}]})"},
        {R"({"Enums":[{"Members":["a",null]}]})", R"({"Enums":[{"Name":"","Members":["a",""]}],"Version":0,"Functions":null})"},
        // Unknown keys are skipped whatever they hold; -0 is an integer.
        {R"({"Unknown":[1,{"a":[]}],"Functions":[{"End":[]}],"Version":-0})",
         R"({"Version":0,"Functions":[{"Name":"","Params":0,"Return":"","Slots":null,"Blocks":null}]})"},
        // Invalid UTF-8 and unpaired surrogate escapes become U+FFFD.
        {"{\"Functions\":[{\"Name\":\"a\xff" "b\xed\xa0\x80" "c\"}]}",
         "{\"Version\":0,\"Functions\":[{\"Name\":\"a\ufffdb\ufffd\ufffd\ufffdc\",\"Params\":0,\"Return\":\"\",\"Slots\":null,"
         "\"Blocks\":null}]}"},
        {R"({"Functions":[{"Name":"\ud800\u0041\udc00\ud83d\ude00\ud800\ud800\udc00\u0000"}]})",
         "{\"Version\":0,\"Functions\":[{\"Name\":\"\ufffdA\ufffd\U0001F600\ufffd\U00010000\\u0000\",\"Params\":0,\"Return\":\"\","
         "\"Slots\":null,\"Blocks\":null}]}"},
    };
    for (const Case& c : cases) {
        // The empty error is asserted first, so a failed read stops before the written text is
        // compared.
        const auto [module, error] = ReadJSON(c.input);
        ASSERT_EQ(error, "") << c.input;
        EXPECT_EQ(WriteJSON(module), c.written) << c.input;
    }
}

// Each case must give its exact error text and leave the returned module equal to Module{}, so
// nothing partly read is returned.
TEST(FlowJson, RefusesMalformedAndMistypedInput) {
    struct Case {
        std::string input;
        const char* error;
    };
    // The outer object plus 10000 brackets make 10001 levels, one past the limit.
    const std::string deep = R"({"x":)" + std::string(10000, '[') + std::string(10000, ']') + "}";
    // A syntax-error offset counts through the offending byte, or equals the input length when the
    // text ends early. {"Version":2 gives 12. In {"Version":01 the 1 at index 12 gives 13. The
    // trailing comma case ends at the } at index 28, giving 29, even though the \xff inside the
    // string was accepted. The byte-order mark fails at its first byte, giving 1. A type error
    // names the field path, the expected kind, and the found kind, or the literal text for a
    // non-integer or out-of-range number. The repeated Version fails at its second value before
    // the third can replace it.
    const Case cases[] = {
        {"", "CFG: JSON inválido: erro de sintaxe no byte 0"},
        {R"({"Version":2)", "CFG: JSON inválido: erro de sintaxe no byte 12"},
        {R"({"Version":2,})", "CFG: JSON inválido: erro de sintaxe no byte 14"},
        {"{\"Functions\":[{\"Name\":\"\xff\"}],}", "CFG: JSON inválido: erro de sintaxe no byte 29"},
        {R"({"Version":01})", "CFG: JSON inválido: erro de sintaxe no byte 13"},
        {R"({"Version":2} x)", "CFG: JSON inválido: erro de sintaxe no byte 15"},
        {R"({"Functions":[{"Name":"\x"}]})", "CFG: JSON inválido: erro de sintaxe no byte 25"},
        {"{\"Functions\":[{\"Name\":\"a\tb\"}]}", "CFG: JSON inválido: erro de sintaxe no byte 25"},
        {"\xef\xbb\xbf{}", "CFG: JSON inválido: erro de sintaxe no byte 1"},
        {"{\"Version\":2}\xff", "CFG: JSON inválido: erro de sintaxe no byte 14"},
        {"{/* c */}", "CFG: JSON inválido: erro de sintaxe no byte 2"},
        {deep, "CFG: JSON inválido: aninhamento com mais de 10000 níveis"},
        {"null", "CFG: JSON inválido: esperado objeto, encontrado null"},
        {"[]", "CFG: JSON inválido: esperado objeto, encontrado lista"},
        {R"("x")", "CFG: JSON inválido: esperado objeto, encontrado texto"},
        {R"({"Version":1.0})", "CFG: JSON inválido: Version: esperado inteiro de 64 bits, encontrado 1.0"},
        {R"({"Version":1e3})", "CFG: JSON inválido: Version: esperado inteiro de 64 bits, encontrado 1e3"},
        {R"({"Version":9223372036854775808})",
         "CFG: JSON inválido: Version: esperado inteiro de 64 bits, encontrado 9223372036854775808"},
        {R"({"Version":-9223372036854775809})",
         "CFG: JSON inválido: Version: esperado inteiro de 64 bits, encontrado -9223372036854775809"},
        {R"({"Version":"2"})", "CFG: JSON inválido: Version: esperado inteiro de 64 bits, encontrado texto"},
        {R"({"Version":true})", "CFG: JSON inválido: Version: esperado inteiro de 64 bits, encontrado booleano"},
        {R"({"Version":2,"Version":"x","Version":3})",
         "CFG: JSON inválido: Version: esperado inteiro de 64 bits, encontrado texto"},
        {R"({"Functions":{}})", "CFG: JSON inválido: Functions: esperado lista, encontrado objeto"},
        {R"({"Functions":[1]})", "CFG: JSON inválido: Functions[0]: esperado objeto, encontrado número"},
        {R"({"Functions":[{},{"Name":5}]})", "CFG: JSON inválido: Functions[1].Name: esperado texto, encontrado número"},
        {R"({"Functions":[{"Blocks":[{"End":{"Targets":[0,"1"]}}]}]})",
         "CFG: JSON inválido: Functions[0].Blocks[0].End.Targets[1]: esperado inteiro de 64 bits, encontrado texto"},
        {R"({"Functions":[{"Slots":[{"type":[]}]}]})",
         "CFG: JSON inválido: Functions[0].Slots[0].Type: esperado texto, encontrado lista"},
        {R"({"Records":[{"Fields":[{"Type":1.5}]}]})",
         "CFG: JSON inválido: Records[0].Fields[0].Type: esperado texto, encontrado 1.5"},
        {R"({"Enums":[{"Members":[[]]}]})", "CFG: JSON inválido: Enums[0].Members[0]: esperado texto, encontrado lista"},
    };
    for (const Case& c : cases) {
        const auto [module, error] = ReadJSON(c.input);
        // substr(0, 80) keeps the deep input from flooding the failure message.
        EXPECT_EQ(error, c.error) << c.input.substr(0, 80);
        EXPECT_TRUE(module == Module{}) << c.input.substr(0, 80);
    }
}

// Go's nesting limit is 10000 levels, and values nested deeper than any field of a
// module are still judged by their kind.
TEST(FlowJson, DeepValues) {
    // The object at depth one plus 9999 brackets makes exactly 10000 levels, which is accepted.
    // The unknown key x is skipped and the Version after it is still read.
    const std::string deepest = R"({"x":)" + std::string(9999, '[') + std::string(9999, ']') + R"(,"Version":5})";
    const auto [module, error] = ReadJSON(deepest);
    EXPECT_EQ(error, "");
    EXPECT_EQ(module.Version, 5);
    // The nested lists sit inside an Args element, where an integer is expected. The error names
    // Args[0] and the kind found there, without going deeper.
    const std::string deepList = R"({"Functions":[{"Blocks":[{"Code":[{"Args":[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]}]}]}]})";
    EXPECT_EQ(ReadJSON(deepList).second,
              "CFG: JSON inválido: Functions[0].Blocks[0].Code[0].Args[0]: esperado inteiro de 64 bits, encontrado lista");
}

}  // namespace
