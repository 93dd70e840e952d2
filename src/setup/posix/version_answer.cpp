/*
 * Runs the given program with the single argument "version", with input from the null device and
 * standard error merged into the captured output. It reports what the program printed and whether
 * it exited with status 0 and no signal.
 */
#include "platform/process.h"
#include "setup/host.h"
#include "support/error.h"

namespace setup::host {

VersionAnswer askVersion(const std::string& program) {
    platform::ProcessSpec spec;
    spec.program = program;
    spec.args = {"version"};
    spec.stdinMode = platform::Stream::Null;
    spec.stdoutMode = platform::Stream::Capture;
    spec.mergeStderr = true;
    VersionAnswer answer;
    try {
        const platform::ProcessResult result = platform::runProcess(spec);
        answer.output = result.out;
        answer.succeeded = result.exitStatus == 0 && result.signal == 0;
        if (!answer.succeeded) answer.error = platform::describeExit(result);
    } catch (const support::Error& error) {
        answer.error = error.text();
    }
    return answer;
}

}  // namespace setup::host
