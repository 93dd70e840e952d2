#include "cli/secure_url.h"

#include <string>

namespace cli {
namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The scheme before the first ":"; empty when the text has none (a relative reference).
std::string_view schemeOf(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':') return text.substr(0, i);
        const bool allowed = isLetter(c) || (i > 0 && (isDigit(c) || c == '+' || c == '-' || c == '.'));
        if (!allowed) return {};
    }
    return {};
}

// An ASCII byte that may stand in a host name as it is (Go's encodeHost rule);
// bytes from 0x80 up are allowed too, as Go allows them.
bool hostByte(char c) {
    if (static_cast<unsigned char>(c) >= 0x80 || isLetter(c) || isDigit(c)) return true;
    return std::string_view("-_.~!$&'()*+,;=:[]<>\"%").find(c) != std::string_view::npos;
}

bool validEscapes(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!hostByte(text[i])) return false;
        if (text[i] == '%' && (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))) return false;
    }
    return true;
}

// ":" followed by digits only, or nothing at all.
bool validPort(std::string_view port) {
    if (port.empty()) return true;
    if (port.front() != ':') return false;
    for (const char c : port.substr(1)) {
        if (!isDigit(c)) return false;
    }
    return true;
}

// The host name of the authority's host part without its port, or nothing when the part
// does not parse.
bool hostName(std::string_view host, std::string_view& name) {
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos || !validPort(host.substr(close + 1))) return false;
        name = host.substr(1, close - 1);
    } else {
        const std::size_t colon = host.rfind(':');
        if (colon != std::string_view::npos && !validPort(host.substr(colon))) return false;
        name = host.substr(0, colon);
    }
    return validEscapes(host);
}

}  // namespace

bool secureURL(std::string_view address) {
    for (const char c : address) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    }
    address = address.substr(0, address.find('#'));
    const std::string_view scheme = schemeOf(address);
    if (lower(scheme) != "https") return false;
    std::string_view rest = address.substr(scheme.size() + 1);
    rest = rest.substr(0, rest.find('?'));
    if (!rest.starts_with("//")) return false;  // an opaque URL has no host
    rest.remove_prefix(2);
    const std::string_view authority = rest.substr(0, rest.find('/'));
    if (authority.find('@') != std::string_view::npos) return false;
    std::string_view name;
    return hostName(authority, name) && !name.empty();
}

}  // namespace cli
