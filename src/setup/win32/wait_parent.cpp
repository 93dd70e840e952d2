// Waiting for the console program that started the setup program.
#include <windows.h>

#include "setup/host.h"
#include "support/error.h"

namespace setup::host {

void waitParent(long long pid) {
    if (pid <= 0 || pid == processId() || pid > 0xffffffffLL) return;
    const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) return;  // no such process any more
    const DWORD waited = ::WaitForSingleObject(process, 15000);
    ::CloseHandle(process);
    if (waited == WAIT_TIMEOUT) throw support::Error("Feche o compilador antes de continuar");
}

}  // namespace setup::host
