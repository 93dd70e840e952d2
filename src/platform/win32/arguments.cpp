// The arguments are read from the UTF-16 command line, split by the rules that Go's
// programs use for theirs: the argv of main is in the console's code page, which
// cannot hold every name.
#include "platform/arguments.h"

#include <windows.h>

#include "platform/win32/wide.h"
#include "platform/windows_command_line.h"

namespace platform {

std::vector<std::string> commandLineArguments(int, char**) {
    std::vector<std::string> words = splitWindowsCommandLine(narrow(::GetCommandLineW()));
    if (!words.empty()) words.erase(words.begin());  // the program name
    return words;
}

}  // namespace platform
