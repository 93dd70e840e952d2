// The Go text of a flow module before gofmt runs, for callers that must not start a
// process (a fuzz target); EmitGo in flow.h is the checked and formatted form.
#pragma once

#include <string>

#include "flow/module.h"

namespace flow {

// The Go source of `module`, unformatted. The module must pass Verify: nothing is
// checked again here (a name that cannot be resolved is written as an empty text).
std::string emitGoUnformatted(const Module& module);

}  // namespace flow
