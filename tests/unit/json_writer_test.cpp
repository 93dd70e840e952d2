// Expected documents come from Go 1.26: json.Marshal and
// json.MarshalIndent(v, "", "  ") of the equivalent Go values.
#include "support/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;
using support::JsonWriter;

// Starts from an empty buffer, so each case shows only the quoted, escaped form.
std::string jsonString(std::string_view value) {
    std::string out;
    support::appendJsonString(out, value);
    return out;
}

TEST(JsonString, EscapesLikeGoEncodingJson) {
    struct Case {
        std::string_view value;
        std::string_view json;
    };
    const Case cases[] = {
        {""sv, R"("")"sv},
        {"plain text"sv, R"("plain text")"sv},
        {"\"\\/"sv, R"("\"\\/")"sv},  // the slash stays
        {"\b\f\n\r\t"sv, R"("\b\f\n\r\t")"sv},
        {"\x00\x01\x1f"sv, R"("\u0000\u0001\u001f")"sv},
        {"\x7f"sv, "\"\x7f\""sv},  // DEL is written as it is
        {"<EOF>"sv, R"("\u003cEOF\u003e")"sv},
        {"a->b && c"sv, R"("a-\u003eb \u0026\u0026 c")"sv},
        {"\xe2\x80\xa8\xe2\x80\xa9"sv, R"("\u2028\u2029")"sv},
        {"\xc3\xa9\xf0\x9f\x98\x80"sv, "\"\xc3\xa9\xf0\x9f\x98\x80\""sv},  // é and an emoji stay
        {"\xc2\xa0\xef\xbb\xbf\xc2\x85"sv, "\"\xc2\xa0\xef\xbb\xbf\xc2\x85\""sv},  // U+00A0 U+FEFF U+0085 stay
        // Invalid UTF-8: every bad byte becomes \ufffd.
        {"\xff"sv, R"("\ufffd")"sv},
        {"\xc3(x"sv, R"("\ufffd(x")"sv},
        {"x\xed\xa0\x80\xf4\x90\x80\x80y"sv, R"("x\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd\ufffdy")"sv},
        {"a\b\f\n\r\t\x00\x01\x1f\x7f\"\\/<>&\xe2\x80\xa8\xe2\x80\xa9\xff\xc3(\xc3\xa9\xf0\x9f\x98\x80"sv,
         "\"a\\b\\f\\n\\r\\t\\u0000\\u0001\\u001f\x7f\\\"\\\\/\\u003c\\u003e\\u0026\\u2028\\u2029"
         "\\ufffd\\ufffd(\xc3\xa9\xf0\x9f\x98\x80\""sv},
    };
    for (const Case& c : cases) {
        // PrintToString spells out the input's bytes in a failure message, so control and invalid
        // bytes stay visible.
        EXPECT_EQ(jsonString(c.value), c.json) << testing::PrintToString(c.value);
    }
}

TEST(JsonString, AppendsToExistingText) {
    // appendJsonString adds to the buffer without clearing what is already there.
    std::string out = "x=";
    support::appendJsonString(out, "a&b");
    EXPECT_EQ(out, R"(x="a\u0026b")");
}

// [{"Text":"x","Line":1,"Column":1}, ...] as the tokens command writes it.
void writeTokens(JsonWriter& w) {
    struct Tok {
        const char* text;
        int line, column;
    };
    const Tok tokens[] = {{"x", 1, 1}, {"\n", 1, 2}, {"<EOF>", 2, 1}};
    // Every object member is key() followed by exactly one value call; the writer itself places
    // commas and, when indenting, line breaks and two-space indentation.
    w.beginArray();
    for (const Tok& t : tokens) {
        w.beginObject();
        w.key("Text");
        w.string(t.text);
        w.key("Line");
        w.integer(t.line);
        w.key("Column");
        w.integer(t.column);
        w.endObject();
    }
    w.endArray();
}

TEST(JsonWriter, TokenList) {
    // false gives compact text with no whitespace; true gives two-space indentation and a space
    // after each colon.
    JsonWriter compact(false);
    writeTokens(compact);
    EXPECT_EQ(compact.text(),
              R"([{"Text":"x","Line":1,"Column":1},{"Text":"\n","Line":1,"Column":2},)"
              R"({"Text":"\u003cEOF\u003e","Line":2,"Column":1}])");

    JsonWriter indented(true);
    writeTokens(indented);
    // The indented text ends at the closing bracket with no trailing newline.
    EXPECT_EQ(indented.text(), R"([
  {
    "Text": "x",
    "Line": 1,
    "Column": 1
  },
  {
    "Text": "\n",
    "Line": 1,
    "Column": 2
  },
  {
    "Text": "\u003cEOF\u003e",
    "Line": 2,
    "Column": 1
  }
])");
}

// A tree with a filled, an empty ([]) and a never-filled (null) child list.
void writeTree(JsonWriter& w) {
    w.beginObject();
    w.key("Kind");
    w.string("Program");
    w.key("Value");
    w.string("");
    w.key("Line");
    w.integer(1);
    w.key("Children");
    w.beginArray();
    w.beginObject();
    w.key("Kind");
    w.string("Fn");
    w.key("Value");
    w.string("main");
    w.key("Line");
    w.integer(1);
    w.key("Children");
    // An array begun and ended with nothing between is written as [] even when indenting, with no
    // line break inside.
    w.beginArray();
    w.endArray();
    w.endObject();
    w.beginObject();
    w.key("Kind");
    w.string("Ident");
    w.key("Value");
    w.string("a->b && c");
    w.key("Line");
    w.integer(2);
    w.key("Children");
    // null() stands for a list that was never made, written differently from the empty array
    // above.
    w.null();
    w.endObject();
    w.endArray();
    w.endObject();
}

TEST(JsonWriter, TreeWithEmptyAndNullLists) {
    JsonWriter compact(false);
    writeTree(compact);
    EXPECT_EQ(compact.text(),
              R"({"Kind":"Program","Value":"","Line":1,"Children":[{"Kind":"Fn","Value":"main",)"
              R"("Line":1,"Children":[]},{"Kind":"Ident","Value":"a-\u003eb \u0026\u0026 c",)"
              R"("Line":2,"Children":null}]})");

    JsonWriter indented(true);
    writeTree(indented);
    EXPECT_EQ(indented.text(), R"({
  "Kind": "Program",
  "Value": "",
  "Line": 1,
  "Children": [
    {
      "Kind": "Fn",
      "Value": "main",
      "Line": 1,
      "Children": []
    },
    {
      "Kind": "Ident",
      "Value": "a-\u003eb \u0026\u0026 c",
      "Line": 2,
      "Children": null
    }
  ]
})");
}

// {"Name":"m","Empty":[],"Nil":null,"Obj":{},"Flags":[true,false],
//  "Inner":{"a":[[],[1]],"b":{"c":{}}},"N":-9223372036854775808}
void writeMixed(JsonWriter& w) {
    w.beginObject();
    w.key("Name");
    w.string("m");
    w.key("Empty");
    w.beginArray();
    w.endArray();
    w.key("Nil");
    w.null();
    w.key("Obj");
    w.beginObject();
    w.endObject();
    w.key("Flags");
    w.beginArray();
    w.boolean(true);
    w.boolean(false);
    w.endArray();
    w.key("Inner");
    w.beginObject();
    w.key("a");
    w.beginArray();
    w.beginArray();
    w.endArray();
    w.beginArray();
    w.integer(1);
    w.endArray();
    w.endArray();
    w.key("b");
    w.beginObject();
    w.key("c");
    w.beginObject();
    w.endObject();
    w.endObject();
    w.endObject();
    w.key("N");
    // The minimum int64 is written in full; its magnitude has no positive int64 counterpart, so it
    // checks the edge of the integer conversion.
    w.integer(std::numeric_limits<std::int64_t>::min());
    w.endObject();
}

TEST(JsonWriter, NestedEmptyAndFilledContainers) {
    JsonWriter compact(false);
    writeMixed(compact);
    EXPECT_EQ(compact.text(),
              R"({"Name":"m","Empty":[],"Nil":null,"Obj":{},"Flags":[true,false],)"
              R"("Inner":{"a":[[],[1]],"b":{"c":{}}},"N":-9223372036854775808})");

    JsonWriter indented(true);
    writeMixed(indented);
    // Empty containers stay on the same line as their key at every depth, while filled ones open a
    // new indented level.
    EXPECT_EQ(indented.text(), R"({
  "Name": "m",
  "Empty": [],
  "Nil": null,
  "Obj": {},
  "Flags": [
    true,
    false
  ],
  "Inner": {
    "a": [
      [],
      [
        1
      ]
    ],
    "b": {
      "c": {}
    }
  },
  "N": -9223372036854775808
})");
}

// [[[]],[[1,2],[]]]
void writeNested(JsonWriter& w) {
    w.beginArray();
    w.beginArray();
    w.beginArray();
    w.endArray();
    w.endArray();
    w.beginArray();
    w.beginArray();
    w.integer(1);
    w.integer(2);
    w.endArray();
    w.beginArray();
    w.endArray();
    w.endArray();
    w.endArray();
}

TEST(JsonWriter, NestedArrays) {
    JsonWriter compact(false);
    writeNested(compact);
    // Arrays nested directly in arrays take no keys, and siblings are still separated by commas.
    EXPECT_EQ(compact.text(), "[[[]],[[1,2],[]]]");

    JsonWriter indented(true);
    writeNested(indented);
    EXPECT_EQ(indented.text(), R"([
  [
    []
  ],
  [
    [
      1,
      2
    ],
    []
  ]
])");
}

TEST(JsonWriter, ScalarsAndEmptyDocuments) {
    // Each document is checked in both modes; a lone scalar or an empty container comes out the
    // same either way.
    for (bool indent : {false, true}) {
        JsonWriter scalars(indent);
        scalars.beginArray();
        scalars.integer(0);
        scalars.integer(-1);
        scalars.integer(std::numeric_limits<std::int64_t>::max());
        scalars.boolean(true);
        scalars.boolean(false);
        scalars.null();
        scalars.string("");
        scalars.endArray();
        EXPECT_EQ(scalars.text(),
                  indent ? "[\n  0,\n  -1,\n  9223372036854775807,\n  true,\n  false,\n  null,\n  \"\"\n]"
                         : R"([0,-1,9223372036854775807,true,false,null,""])");

        JsonWriter emptyArray(indent);
        emptyArray.beginArray();
        emptyArray.endArray();
        EXPECT_EQ(emptyArray.text(), "[]");

        JsonWriter emptyObject(indent);
        emptyObject.beginObject();
        emptyObject.endObject();
        EXPECT_EQ(emptyObject.text(), "{}");

        JsonWriter objectInArray(indent);
        objectInArray.beginArray();
        objectInArray.beginObject();
        objectInArray.endObject();
        objectInArray.endArray();
        EXPECT_EQ(objectInArray.text(), indent ? "[\n  {}\n]" : "[{}]");

        JsonWriter nullList(indent);  // a list that was never filled
        nullList.null();
        EXPECT_EQ(nullList.text(), "null");

        JsonWriter topString(indent);
        topString.string("hi");
        // take() is used here in place of text() and yields the same document.
        EXPECT_EQ(topString.take(), R"("hi")");
    }
}

// Keys go through the same escaping as string values, including the newline and the HTML-sensitive
// characters.
TEST(JsonWriter, KeysAreEscapedToo) {
    JsonWriter w(false);
    w.beginObject();
    w.key("a<b>&\n");
    w.integer(1);
    w.endObject();
    EXPECT_EQ(w.text(), R"({"a\u003cb\u003e\u0026\n":1})");
}

}  // namespace

// A document written through a sink arrives in several pieces whose concatenation is
// the text the in-memory writer makes, also when a deep nesting closes at once.
TEST(JsonWriter, PiecesHandedToASinkJoinToTheSameText) {
    const auto write = [](JsonWriter& w) {
        // Four hundred levels of object-in-array make a document long enough to be delivered in
        // several pieces, and the closing loop ends all levels back to back.
        for (int depth = 0; depth < 400; ++depth) {
            w.beginObject();
            w.key("Kind");
            w.string("block <&>");
            w.key("Children");
            w.beginArray();
        }
        for (int depth = 0; depth < 400; ++depth) {
            w.endArray();
            w.endObject();
        }
    };
    JsonWriter whole(true);
    write(whole);

    std::string joined;
    int pieces = 0;
    // The second constructor argument is a sink that receives the text in pieces; flush() is
    // called after the last value so that any text still held reaches the sink before the
    // comparison.
    JsonWriter streamed(true, [&](std::string_view piece) {
        joined += piece;
        ++pieces;
    });
    write(streamed);
    streamed.flush();
    EXPECT_EQ(joined, whole.text());
    // More than two pieces shows the text really left in parts and was not held back until flush.
    EXPECT_GT(pieces, 2);
}
