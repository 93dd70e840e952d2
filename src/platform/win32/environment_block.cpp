#include "platform/win32/environment_block.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

#include "platform/host.h"
#include "platform/win32/wide.h"
#include "platform/windows_environment.h"
#include "support/unicode.h"

namespace platform {
namespace {

// This program's environment, as "NAME=value" entries.
std::vector<std::string> ownEnvironment() {
    std::vector<std::string> entries;
    wchar_t* block = ::GetEnvironmentStringsW();
    if (block == nullptr) return entries;
    for (const wchar_t* entry = block; *entry != L'\0';) {
        const std::wstring_view text(entry);
        entries.push_back(narrow(text));
        entry += text.size() + 1;
    }
    ::FreeEnvironmentStringsW(block);
    return entries;
}

}  // namespace

// The child's environment block: ours, then the extra entries, each name once. As Go,
// a SYSTEMROOT is always passed on: many system libraries fail to load without it.
std::wstring environmentBlock(const std::vector<std::string>& extra) {
    std::vector<std::string> entries = ownEnvironment();
    entries.insert(entries.end(), extra.begin(), extra.end());
    std::vector<std::string> merged = windowsEnvironment(entries);
    const bool hasSystemRoot = std::any_of(merged.begin(), merged.end(), [](const std::string& entry) {
        return support::equalFold(std::string_view(entry).substr(0, entry.find('=')), "SYSTEMROOT");
    });
    if (!hasSystemRoot) {
        entries.push_back("SYSTEMROOT=" + getEnv("SYSTEMROOT"));
        merged = windowsEnvironment(entries);
    }
    std::wstring block;
    for (const std::string& entry : merged) {
        block += widen(entry);
        block += L'\0';
    }
    if (block.empty()) block += L'\0';
    block += L'\0';
    return block;
}

}  // namespace platform
