// Streaming JSON output byte-identical to Go's encoding/json: json.Marshal when
// compact, json.MarshalIndent(v, "", "  ") when indented.
#include "support/json_writer.h"

#include <array>
#include <charconv>

#include "support/utf8.h"

namespace support {
namespace {

// Bytes that go into a JSON string as they are: printable ASCII except the quote,
// the backslash and the HTML-sensitive <, > and &. Control characters and every
// byte of a multi-byte sequence take the slow path.
constexpr std::array<bool, 256> makeSafeTable() {
    std::array<bool, 256> safe{};
    for (int c = 0x20; c < 0x80; ++c) safe[c] = true;
    safe['"'] = false;
    safe['\\'] = false;
    safe['<'] = false;
    safe['>'] = false;
    safe['&'] = false;
    return safe;
}

constexpr std::array<bool, 256> kSafe = makeSafeTable();
constexpr char kHex[] = "0123456789abcdef";

void appendUnicodeEscape(std::string& out, unsigned value) {
    const char buf[6] = {'\\', 'u', kHex[(value >> 12) & 0xF], kHex[(value >> 8) & 0xF],
                         kHex[(value >> 4) & 0xF], kHex[value & 0xF]};
    out.append(buf, sizeof buf);
}

}  // namespace

// Safe bytes are not copied one by one: `start` marks the pending run, and the run is appended in
// one piece only when an escape interrupts it or the input ends.
void appendJsonString(std::string& out, std::string_view value) {
    out.push_back('"');
    const char* data = value.data();
    const std::size_t n = value.size();
    std::size_t start = 0;  // first byte not yet copied
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (kSafe[c]) {
            ++i;
            continue;
        }
        if (c < 0x80) {
            out.append(data + start, i - start);
            switch (c) {
                case '"': out += "\\\""; break;
                case '\\': out += "\\\\"; break;
                case '\b': out += "\\b"; break;
                case '\f': out += "\\f"; break;
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default: appendUnicodeEscape(out, c); break;  // other controls and < > &
            }
            start = ++i;
            continue;
        }
        const DecodedRune d = decodeRune(value, i);
        if (d.width == 1) {
            out.append(data + start, i - start);
            out += "\\ufffd";
            start = ++i;
            continue;
        }
        // U+2028 and U+2029 are escaped; any other multi-byte sequence stays in the run and is
        // copied unchanged.
        if (d.rune == 0x2028 || d.rune == 0x2029) {
            out.append(data + start, i - start);
            appendUnicodeEscape(out, static_cast<unsigned>(d.rune));
            i += static_cast<std::size_t>(d.width);
            start = i;
            continue;
        }
        i += static_cast<std::size_t>(d.width);
    }
    out.append(data + start, n - start);
    out.push_back('"');
}

JsonWriter::JsonWriter(bool indent) : indent_(indent) {}

JsonWriter::JsonWriter(bool indent, Sink sink) : indent_(indent), sink_(std::move(sink)) {}

void JsonWriter::flush() {
    // Without a sink this does nothing, so out_ keeps the whole document for text() and take().
    if (!sink_ || out_.empty()) return;
    sink_(out_);
    out_.clear();
}

void JsonWriter::spill() {
    constexpr std::size_t kPieceBytes = std::size_t{1} << 16;
    // Runs before every value and every close, so each piece spilled here is at least 65536 bytes.
    if (sink_ && out_.size() >= kPieceBytes) flush();
}

void JsonWriter::newline(std::size_t depth) {
    out_.push_back('\n');
    out_.append(depth * 2, ' ');
}

void JsonWriter::beforeValue() {
    spill();
    // key() has already written the comma, the newline and the colon, so the value after a key
    // only clears the flag.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (stack_.empty()) return;
    Level& level = stack_.back();
    if (level.count > 0) out_.push_back(',');
    // The indent is two spaces per open container: a value directly inside one array gets a depth
    // of 1, which is two spaces.
    if (indent_) newline(stack_.size());
    ++level.count;
}

void JsonWriter::beginObject() {
    beforeValue();
    out_.push_back('{');
    stack_.push_back({true, 0});
}

void JsonWriter::endObject() {
    spill();
    const Level level = stack_.back();
    stack_.pop_back();
    // An empty container closes straight after its opening bracket, giving "{}" even when
    // indented; otherwise the closing bracket goes on its own line at the parent's depth.
    if (indent_ && level.count > 0) newline(stack_.size());
    out_.push_back('}');
}

void JsonWriter::beginArray() {
    beforeValue();
    out_.push_back('[');
    stack_.push_back({false, 0});
}

void JsonWriter::endArray() {
    spill();
    const Level level = stack_.back();
    stack_.pop_back();
    if (indent_ && level.count > 0) newline(stack_.size());
    out_.push_back(']');
}

void JsonWriter::key(std::string_view name) {
    // Needs an open object on the stack. The key itself counts as the member, which is why
    // beforeValue adds no comma for the value that follows.
    Level& level = stack_.back();
    if (level.count > 0) out_.push_back(',');
    if (indent_) newline(stack_.size());
    ++level.count;
    appendJsonString(out_, name);
    out_ += indent_ ? ": " : ":";
    afterKey_ = true;
}

void JsonWriter::string(std::string_view value) {
    beforeValue();
    appendJsonString(out_, value);
}

void JsonWriter::integer(std::int64_t value) {
    beforeValue();
    // 24 bytes hold any int64; the longest, "-9223372036854775808", has 20 characters, so to_chars
    // cannot run out of room.
    char buf[24];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, result.ptr);
}

void JsonWriter::boolean(bool value) {
    beforeValue();
    out_ += value ? "true" : "false";
}

void JsonWriter::null() {
    beforeValue();
    out_ += "null";
}

}  // namespace support
