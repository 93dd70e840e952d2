// Small text helpers with Go's strings semantics.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace support {

// Removes leading and trailing Unicode white space, as Go's strings.TrimSpace.
std::string_view trimSpace(std::string_view text) noexcept;

// `text` without a leading UTF-8 byte-order mark.
std::string_view withoutByteOrderMark(std::string_view text) noexcept;

bool hasPrefix(std::string_view text, std::string_view prefix) noexcept;
bool hasSuffix(std::string_view text, std::string_view suffix) noexcept;

// Splits at every `separator`; n separators give n+1 parts, as Go's strings.Split.
std::vector<std::string_view> split(std::string_view text, char separator);

}  // namespace support
