// The replacing write, the existence check and the removal of an installation's files
// on Windows, with Go's error texts ("open path: reason").
#include <windows.h>

#include "platform/win32/file_info.h"
#include "platform/win32/system_error.h"
#include "platform/win32/wide.h"
#include "setup/fault_point.h"
#include "setup/host.h"
#include "setup/layout.h"
#include "support/atomic_write.h"
#include "support/error.h"

namespace setup::host {

void requireFile(const std::string& path) {
    if (::GetFileAttributesW(platform::widen(path).c_str()) == INVALID_FILE_ATTRIBUTES) {
        platform::throwWindowsPathError("GetFileAttributesEx", path, ::GetLastError());
    }
}

void removeIfPresent(const std::string& path) {
    if (!::DeleteFileW(platform::widen(path).c_str())) {
        const DWORD code = ::GetLastError();
        if (!platform::isNotFound(code)) platform::throwWindowsPathError("remove", path, code);
    }
}

void atomicWrite(const std::string& path, const std::string& data, bool) {
    support::AtomicWriteOptions options;
    options.temporaryPrefix = kTemporaryPrefix;
    options.temporarySuffix = kTemporarySuffix;
    options.written = [] { faultPoint("written"); };
    options.beforeRename = [] { faultPoint("before-rename"); };
    support::replaceFileAtomically(path, data, options);
}

}  // namespace setup::host
