// The user's persistent PATH on Windows: the registry value, through the system's tool.
#include "platform/user_path.h"

#include "platform/process.h"

namespace platform {

std::string readUserPathSetting() {
    ProcessSpec spec;
    spec.program = "reg.exe";
    spec.args = {"query", "HKCU\\Environment", "/v", "Path"};
    spec.stdinMode = Stream::Null;
    spec.stdoutMode = Stream::Capture;
    spec.mergeStderr = true;
    return runChecked(spec).out;
}

}  // namespace platform
