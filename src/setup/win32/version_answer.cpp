/*
 * Runs `program version` hidden and records its output; a non-zero exit becomes "exit status N"
 * and a failure to start becomes the error text instead of propagating.
 */
#include "setup/host.h"
#include "setup/win32/hidden_process.h"
#include "support/error.h"

namespace setup::host {

VersionAnswer askVersion(const std::string& program) {
    VersionAnswer answer;
    try {
        const win32::HiddenRun run = win32::runHidden(program, {"version"}, {}, "");
        answer.output = run.output;
        answer.succeeded = run.exitCode == 0;
        if (!answer.succeeded) answer.error = "exit status " + std::to_string(run.exitCode);
    } catch (const support::Error& error) {
        answer.error = error.text();
    }
    return answer;
}

}  // namespace setup::host
