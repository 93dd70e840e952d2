// Whether a folder is the user's own on Windows: a real folder (not a link or
// junction), owned by the user running this program, whose access list lets nobody
// but that user, the system and the administrators change what it holds.
#include <windows.h>
#include <aclapi.h>

#include <vector>

#include "platform/host.h"
#include "platform/win32/wide.h"
#include "platform/win32/file_info.h"

namespace platform {
namespace {

// The user of this process's token; empty on failure.
std::vector<unsigned char> tokenUser() {
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw)) return {};
    const Handle token(raw);
    DWORD size = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !::GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) return {};
    return buffer;
}

// Frees a security descriptor the system allocated.
struct LocalMemory {
    PSECURITY_DESCRIPTOR memory = nullptr;
    ~LocalMemory() {
        if (memory != nullptr) ::LocalFree(memory);
    }
};

constexpr ACCESS_MASK kChanges = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_DELETE_CHILD |
                                 FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE |
                                 GENERIC_ALL;

bool trusted(PSID sid, PSID user) {
    return ::EqualSid(sid, user) || ::IsWellKnownSid(sid, WinLocalSystemSid) ||
           ::IsWellKnownSid(sid, WinBuiltinAdministratorsSid);
}

// Every entry that grants a change is for a trusted account; entries of kinds not
// read here count as a grant to someone else.
bool onlyTrustedMayChange(PACL acl, PSID user) {
    if (acl == nullptr) return false;  // no list at all: everybody may do everything
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        void* entry = nullptr;
        if (!::GetAce(acl, i, &entry)) return false;
        const auto* header = static_cast<const ACE_HEADER*>(entry);
        if ((header->AceFlags & INHERIT_ONLY_ACE) != 0 || header->AceType == ACCESS_DENIED_ACE_TYPE) continue;
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) return false;
        const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        auto* sid = const_cast<DWORD*>(&allowed->SidStart);
        if ((allowed->Mask & kChanges) != 0 && !trusted(sid, user)) return false;
    }
    return true;
}

}  // namespace

bool privateFolder(const std::string& folder) {
    // The checks read the folder through one handle, so they all see the same folder.
    Handle dir(::CreateFileW(widen(folder).c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    support::WalkEntry::Kind kind = support::WalkEntry::Kind::Other;
    if (!dir.valid() || !kindOfHandle(dir.get(), kind) || kind != support::WalkEntry::Kind::Directory) return false;
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(dir.get(), FileAttributeTagInfo, &tag, sizeof tag) ||
        (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        return false;
    }
    const std::vector<unsigned char> user = tokenUser();
    if (user.empty()) return false;
    const PSID userSid = reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid;
    PSID owner = nullptr;
    PACL acl = nullptr;
    LocalMemory descriptor;
    if (::GetSecurityInfo(dir.get(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner,
                          nullptr, &acl, nullptr, &descriptor.memory) != ERROR_SUCCESS) {
        return false;
    }
    return owner != nullptr && ::EqualSid(owner, userSid) && onlyTrustedMayChange(acl, userSid);
}

}  // namespace platform
