// A streaming JSON writer whose bytes equal Go's encoding/json output: compact like
// json.Marshal, or indented like json.MarshalIndent(v, "", "  "). Strings are escaped
// as Go does (\u003c \u003e \u0026 \u2028 \u2029, invalid UTF-8 as \ufffd).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace support {

class JsonWriter {
public:
    explicit JsonWriter(bool indent);
    // A writer that hands its text to `sink` in pieces as it grows, so that a large
    // document never has to stand in memory whole; call flush() after the last value.
    using Sink = std::function<void(std::string_view)>;
    JsonWriter(bool indent, Sink sink);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);  // the next value belongs to this key
    void string(std::string_view value);
    void integer(std::int64_t value);
    void boolean(bool value);
    void null();

    // The document written so far; call after the outermost value is closed.
    const std::string& text() const noexcept { return out_; }
    std::string take() noexcept { return std::move(out_); }
    // Hands what is buffered to the sink.
    void flush();

private:
    void beforeValue();
    void newline(std::size_t depth);
    void spill();

    struct Level {
        bool isObject;
        std::size_t count;
    };
    bool indent_;
    bool afterKey_ = false;
    std::vector<Level> stack_;
    std::string out_;
    Sink sink_;
};

// Appends `value` as a JSON string literal with Go's escaping.
void appendJsonString(std::string& out, std::string_view value);

}  // namespace support
