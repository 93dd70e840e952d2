/*
 * Tests lsp::FrameReader, which takes raw bytes through feed and hands back finished frames
 * through take while empty() is false. lsp::frame builds one message: a Content-Length header, a
 * blank line, then the body. feedAll cuts a byte stream into equal pieces and drains the reader
 * after each piece, so a frame is found even when a cut falls inside a header, the separator or a
 * body. A bad header or a body that is too large produces a frame with fault set and an error text
 * as its body. Reading then goes on with the next message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lsp/framing.h"

namespace {

// The last piece is cut short by substr. An 8-byte stream with piece 5 is fed as 5 bytes, then 3.
// Draining after every feed keeps the frames in arrival order.
std::vector<lsp::Frame> feedAll(lsp::FrameReader& reader, const std::string& bytes, std::size_t piece) {
    std::vector<lsp::Frame> frames;
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        reader.feed(std::string_view(bytes).substr(at, piece));
        while (!reader.empty()) frames.push_back(reader.take());
    }
    return frames;
}

// Any way the stream is cut, the same bodies come out, in order.
TEST(LspFraming, BodiesSurviveAnyCutOfTheStream) {
    // The middle message is framed by hand, with a lowercase header name and an extra Content-Type
    // header. Its length of 10 counts bytes, not characters: the body has 9 characters, and "é"
    // takes two bytes.
    const std::string stream = lsp::frame("{\"a\":1}") + "content-length: 10\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{\"b\":\"é\"}" +
                               lsp::frame("");
    // Pieces of 1, 2 and 5 bytes cut through header names, "\r\n\r\n" separators and the two-byte
    // "é". stream.size() feeds everything in one call.
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{5}, stream.size()}) {
        lsp::FrameReader reader;
        const std::vector<lsp::Frame> frames = feedAll(reader, stream, piece);
        ASSERT_EQ(frames.size(), 3u) << piece;
        EXPECT_FALSE(frames[0].fault);
        EXPECT_EQ(frames[0].text, "{\"a\":1}");
        EXPECT_EQ(frames[1].text, "{\"b\":\"é\"}");
        EXPECT_EQ(frames[2].text, "");
    }
    EXPECT_EQ(lsp::frame("{}"), "Content-Length: 2\r\n\r\n{}");
}

// Each row is a bad header block followed by a good message, fed 3 bytes at a time. The reader
// must give exactly one fault frame with the expected text, then the good body. The rows cover a
// header with no Content-Length, trailing non-digits, a negative value, a 20-digit value and a
// line without a colon.
TEST(LspFraming, FaultyHeadersAreReportedAndTheStreamGoesOn) {
    struct Case {
        std::string header;
        std::string fault;
    };
    const std::vector<Case> cases = {
        {"Content-Type: x\r\n\r\n", "cabeçalho sem Content-Length"},
        {"Content-Length: 12a\r\n\r\n", "Content-Length inválido: 12a"},
        {"Content-Length: -1\r\n\r\n", "Content-Length inválido: -1"},
        {"Content-Length: 99999999999999999999\r\n\r\n", "Content-Length inválido: 99999999999999999999"},
        {"garbage without a colon\r\n\r\n", "cabeçalho sem Content-Length"},
    };
    for (const Case& row : cases) {
        lsp::FrameReader reader;
        const std::vector<lsp::Frame> frames = feedAll(reader, row.header + lsp::frame("{}"), 3);
        ASSERT_EQ(frames.size(), 2u) << row.header;
        EXPECT_TRUE(frames[0].fault);
        EXPECT_EQ(frames[0].text, row.fault);
        EXPECT_FALSE(frames[1].fault);
        EXPECT_EQ(frames[1].text, "{}");
    }
}

// A body over the limit is dropped as it arrives, never held; the next message is read.
TEST(LspFraming, OversizedBodyIsSkippedWithoutBeingKept) {
    lsp::FrameReader reader;
    // The header alone is enough to report the fault, before any body byte arrives, because the
    // declared size is one past lsp::kLargestBody.
    const std::size_t size = lsp::kLargestBody + 1;
    reader.feed("Content-Length: " + std::to_string(size) + "\r\n\r\n");
    ASSERT_FALSE(reader.empty());
    const lsp::Frame fault = reader.take();
    EXPECT_TRUE(fault.fault);
    EXPECT_EQ(fault.text, "mensagem grande demais (limite de 64 MiB)");
    const std::string chunk(1 << 20, 'x');
    std::size_t sent = 0;
    // The body is sent in 1 MiB chunks (1 << 20 bytes) while a whole chunk still fits. The
    // remainder is sent together with the next message in one feed, so the reader must stop
    // skipping at the exact body end.
    while (sent + chunk.size() <= size) {
        reader.feed(chunk);
        sent += chunk.size();
    }
    reader.feed(std::string(size - sent, 'x') + lsp::frame("{\"next\":true}"));
    ASSERT_FALSE(reader.empty());
    EXPECT_EQ(reader.take().text, "{\"next\":true}");
    // The skipped body produced no frame of its own.
    EXPECT_TRUE(reader.empty());
}

// A header that never ends is reported once and dropped; a header after it is read.
TEST(LspFraming, EndlessHeaderIsDroppedOnce) {
    lsp::FrameReader reader;
    // The header is three times lsp::kLargestHeader long and is fed in 4096-byte pieces. It must
    // still give only one fault, not one per piece. The blank line that finally ends it adds no
    // further frame.
    const std::vector<lsp::Frame> frames =
        feedAll(reader, std::string(lsp::kLargestHeader * 3, 'h') + "\r\n\r\n" + lsp::frame("{}"), 4096);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].fault);
    EXPECT_EQ(frames[0].text, "cabeçalho grande demais");
    EXPECT_EQ(frames[1].text, "{}");
}

}  // namespace
