#include <gtest/gtest.h>

#include <string>

#include "lsp/document.h"
#include "lsp/positions.h"
#include "lsp/uri.h"

namespace {

using lsp::LineIndex;
using lsp::Position;

// "é" is one UTF-16 unit in two bytes, "😀" (U+1F600) a surrogate pair in four bytes.
TEST(LspPositions, Utf16UnitsOfAccentsAndEmoji) {
    EXPECT_EQ(lsp::utf16Length("abc"), 3u);
    EXPECT_EQ(lsp::utf16Length("café"), 4u);
    EXPECT_EQ(lsp::utf16Length("😀"), 2u);
    EXPECT_EQ(lsp::utf16Length("a\xff" "b"), 3u);  // a byte that is not UTF-8 shows as U+FFFD

    const std::string line = "é😀x";
    EXPECT_EQ(lsp::byteOfUtf16(line, 0), 0u);
    EXPECT_EQ(lsp::byteOfUtf16(line, 1), 2u);
    EXPECT_EQ(lsp::byteOfUtf16(line, 2), 2u);  // inside the pair: before it
    EXPECT_EQ(lsp::byteOfUtf16(line, 3), 6u);
    EXPECT_EQ(lsp::byteOfUtf16(line, 4), 7u);
    EXPECT_EQ(lsp::byteOfUtf16(line, 99), 7u);

    // The compiler's columns count characters.
    EXPECT_EQ(lsp::byteOfColumn(line, 1), 0u);
    EXPECT_EQ(lsp::byteOfColumn(line, 3), 6u);
    EXPECT_EQ(lsp::byteOfColumn(line, 9), 7u);
}

TEST(LspPositions, LineIndexRoundTripsAndClamps) {
    const std::string text = "ação\r\n😀 = 1\nfim";
    const LineIndex lines(text);
    ASSERT_EQ(lines.lineCount(), 3u);
    EXPECT_EQ(lines.line(0), "ação");  // the carriage return belongs to the line end
    EXPECT_EQ(lines.line(1), "😀 = 1");
    EXPECT_EQ(lines.offset({1, 2}), text.find(" = 1"));
    EXPECT_EQ(lines.position(text.find(" = 1")), (Position{1, 2}));
    EXPECT_EQ(lines.position(text.find("fim") + 1), (Position{2, 1}));
    EXPECT_EQ(lines.offset({0, 50}), text.find('\r'));  // past the end of a line: its end
    EXPECT_EQ(lines.offset({7, 0}), text.size());       // past the last line: the end
    EXPECT_EQ(lines.offset({-1, -1}), 0u);
    EXPECT_EQ(lines.end(), (Position{2, 3}));
}

TEST(LspPositions, IncrementalChangesReadUtf16Ranges) {
    std::string text = "let s = \"😀é\"\nprint(s)\n";
    // Replace é (after the pair: units 11..12 of line 0) by "ü".
    lsp::applyChange(text, {lsp::Range{{0, 11}, {0, 12}}, "ü"});
    EXPECT_EQ(text, "let s = \"😀ü\"\nprint(s)\n");
    // Insert across a line end; an end before its start counts as the start.
    lsp::applyChange(text, {lsp::Range{{0, 13}, {1, 5}}, "\nmostrar"});
    EXPECT_EQ(text, "let s = \"😀ü\"\nmostrar(s)\n");
    lsp::applyChange(text, {lsp::Range{{1, 7}, {1, 2}}, "!"});
    EXPECT_EQ(text, "let s = \"😀ü\"\nmostrar!(s)\n");
    // Positions past the text append.
    lsp::applyChange(text, {lsp::Range{{9, 0}, {9, 4}}, "fim"});
    EXPECT_EQ(text, "let s = \"😀ü\"\nmostrar!(s)\nfim");
    // No range: the whole text.
    lsp::applyChange(text, {std::nullopt, "novo"});
    EXPECT_EQ(text, "novo");
}

TEST(LspUris, FileUrisAndPaths) {
    EXPECT_EQ(lsp::pathOfUri("file:///tmp/a%20b/ma%C3%AD.vel"), "/tmp/a b/maí.vel");
    EXPECT_EQ(lsp::pathOfUri("file://localhost/tmp/x.vel"), "/tmp/x.vel");
    EXPECT_EQ(lsp::pathOfUri("FILE:///tmp/./y/../x.vel"), "/tmp/x.vel");
    EXPECT_EQ(lsp::pathOfUri("untitled:Untitled-1"), std::nullopt);
    EXPECT_EQ(lsp::pathOfUri("file://host/tmp/x.vel"), std::nullopt);
    EXPECT_EQ(lsp::pathOfUri("file:///tmp/%zz"), std::nullopt);
    EXPECT_EQ(lsp::pathOfUri("file:///tmp/%00"), std::nullopt);
    EXPECT_EQ(lsp::uriOfPath("/tmp/a b/maí.vel"), "file:///tmp/a%20b/ma%C3%AD.vel");
}

}  // namespace
