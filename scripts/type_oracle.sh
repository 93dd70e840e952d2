#!/usr/bin/env bash
# The type oracle (tests/oracle): mutants of the project's own programs, each generated
# with and without the type pass, the unchecked translation built by Go; a program the
# type pass accepts must build, and one it refuses must not. Runs for a bounded time.
#   scripts/type_oracle.sh [seconds (60)] [first seed (1)] [build folder (build/dev)]
# A disagreement is replayed with its seed: build/dev/velora_type_oracle 60 <seed> 1
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
seed=${2:-1}
build=${3:-build/dev}
command -v go >/dev/null 2>&1 || export PATH="$PATH:/usr/local/go/bin"
# The oracle keeps to its budget and bounds each go run itself; this outer limit only
# guards against a fault of the oracle.
exec timeout -k 10 $((seconds + 900)) "$build/velora_type_oracle" "$seconds" "$seed"
