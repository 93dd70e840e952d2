// The base protocol of the language server: messages framed by a header block whose
// Content-Length gives the size of the JSON body that follows it.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace lsp {

// The largest body accepted; a longer one is skipped unread and answered with an error.
inline constexpr std::size_t kLargestBody = std::size_t{64} << 20;
// The largest header block; past it the bytes are dropped until a header ends.
inline constexpr std::size_t kLargestHeader = std::size_t{64} << 10;

// What the byte stream yields, in order: a body, or a framing fault (a header without
// a usable Content-Length, one too large) that the server answers as a parse error.
struct Frame {
    bool fault = false;
    std::string text;  // the body, or the fault's description
};

// Cuts the stream into frames as bytes arrive; its memory stays below the two limits
// above whatever it is fed.
class FrameReader {
public:
    void feed(std::string_view bytes);
    bool empty() const noexcept { return frames_.empty(); }
    Frame take();  // the oldest frame; only when not empty

private:
    void endHeader(std::string_view header);

    enum class State { Header, Body, Skip } state_ = State::Header;
    std::string buffer_;          // the header so far, or the body so far
    std::size_t bodyLength_ = 0;  // in Body: the length announced; in Skip: bytes left to drop
    bool overlong_ = false;       // the header block passed its limit and is being dropped
    std::deque<Frame> frames_;
};

// The body with its header: "Content-Length: N\r\n\r\n" and the body.
std::string frame(std::string_view body);

}  // namespace lsp
