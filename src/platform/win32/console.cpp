#include "platform/console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace platform {
namespace {

// The console's code page is shared with the shell that started us: put it back.
UINT originalOutputPage = 0;

void restoreOutputPage() { ::SetConsoleOutputCP(originalOutputPage); }

}  // namespace

void setUpConsole() {
    originalOutputPage = ::GetConsoleOutputCP();
    if (originalOutputPage != 0 && originalOutputPage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8)) {
        std::atexit(restoreOutputPage);
    }
    for (std::FILE* stream : {stdin, stdout, stderr}) ::_setmode(::_fileno(stream), _O_BINARY);
}

}  // namespace platform
