/*
 * Turns an incoming byte stream into language-server frames with a three-state reader. In Header
 * it collects bytes up to the blank line, then endHeader reads Content-Length and switches to
 * Body, to gather that many bytes, or to Skip, to drop an over-limit body. Each finished body or
 * fault is queued in frames_, which callers drain with empty() and take(). Header buffering is
 * capped at the header limit plus the terminator, and a body is buffered only after its length is
 * checked against the body limit. frame() builds the matching outgoing form.
 */
#include "lsp/framing.h"

#include <algorithm>

#include "support/text.h"

namespace lsp {
namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";

// ASCII-only comparison: only A–Z are folded, so any other bytes in a header name must match
// exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

void FrameReader::feed(std::string_view bytes) {
    while (!bytes.empty()) {
        if (state_ == State::Skip) {
            // Drops at most the bytes still owed by an over-limit body; whatever follows in this
            // feed goes on to the next header.
            const std::size_t n = std::min(bytes.size(), bodyLength_);
            bytes.remove_prefix(n);
            bodyLength_ -= n;
            if (bodyLength_ == 0) state_ = State::Header;
            continue;
        }
        if (state_ == State::Body) {
            const std::size_t n = std::min(bytes.size(), bodyLength_ - buffer_.size());
            buffer_.append(bytes.substr(0, n));
            bytes.remove_prefix(n);
            if (buffer_.size() == bodyLength_) {
                frames_.push_back({false, std::move(buffer_)});
                // A moved-from string has an unspecified value, so it is cleared before the next
                // header is collected into it.
                buffer_.clear();
                state_ = State::Header;
            }
            continue;
        }
        // The end of the header may straddle two feeds: look from a few bytes back.
        const std::size_t from = buffer_.size() < kHeaderEnd.size() ? 0 : buffer_.size() - (kHeaderEnd.size() - 1);
        const std::size_t room = kLargestHeader + kHeaderEnd.size() - buffer_.size();
        const std::size_t take = std::min(bytes.size(), room);
        buffer_.append(bytes.substr(0, take));
        const std::size_t end = buffer_.find(kHeaderEnd, from);
        if (end != std::string::npos) {
            // Counts only this feed's bytes up to and including the terminator: 10 buffered, 20
            // taken, terminator at 12 gives 12 + 4 − 10 = 6, so the 14 bytes after it stay in
            // bytes for the body.
            const std::size_t used = end + kHeaderEnd.size() - (buffer_.size() - take);
            bytes.remove_prefix(used);
            const std::string header = buffer_.substr(0, end);
            buffer_.clear();
            if (overlong_) {
                overlong_ = false;  // the tail of a dropped header: nothing to read in it
            } else {
                endHeader(header);
            }
            continue;
        }
        bytes.remove_prefix(take);
        if (buffer_.size() >= kLargestHeader + kHeaderEnd.size()) {
            if (!overlong_) frames_.push_back({true, "cabeçalho grande demais"});
            overlong_ = true;
            // The fault is queued once per overlong block; the last three bytes are kept so a
            // terminator split across this cut and the next feed is still found.
            buffer_.erase(0, buffer_.size() - (kHeaderEnd.size() - 1));
        }
    }
}

// Header fields are "Name: value" lines; only Content-Length matters (Content-Type
// can only name the one encoding there is). Lines of any other form are passed over,
// so a header that follows stray bytes is still read.
void FrameReader::endHeader(std::string_view header) {
    std::string_view length;
    bool found = false;
    for (std::string_view line : support::split(header, '\n')) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        if (!equalsIgnoringCase(support::trimSpace(line.substr(0, colon)), "content-length")) continue;
        length = support::trimSpace(line.substr(colon + 1));
        // A later Content-Length line replaces an earlier one.
        found = true;
    }
    if (!found) {
        frames_.push_back({true, "cabeçalho sem Content-Length"});
        return;
    }
    // At most 19 digits keeps the accumulated value below 10^19, within the range of a 64-bit
    // size_t.
    bool digits = !length.empty() && length.size() <= 19;
    std::size_t value = 0;
    for (char c : length) {
        if (c < '0' || c > '9') digits = false;
        if (digits) value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    if (!digits) {
        frames_.push_back({true, "Content-Length inválido: " + std::string(length.substr(0, 40))});
        return;
    }
    if (value > kLargestBody) {
        frames_.push_back({true, "mensagem grande demais (limite de 64 MiB)"});
        bodyLength_ = value;
        state_ = State::Skip;
        return;
    }
    // An empty body is queued here at once, since the Body state only advances when more bytes are
    // fed.
    if (value == 0) {
        frames_.push_back({false, std::string()});
        return;
    }
    bodyLength_ = value;
    buffer_.reserve(value);
    state_ = State::Body;
}

// Precondition: !empty(), because front() on an empty deque is undefined.
Frame FrameReader::take() {
    Frame next = std::move(frames_.front());
    frames_.pop_front();
    return next;
}

std::string frame(std::string_view body) {
    std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    out.append(body);
    return out;
}

}  // namespace lsp
