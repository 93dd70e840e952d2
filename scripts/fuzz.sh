#!/usr/bin/env bash
# Fuzzing of the front end with libFuzzer. Builds the targets of tests/fuzz with
# clang++, AddressSanitizer and UndefinedBehaviorSanitizer in build/fuzz, replays the
# reproducers of faults found and fixed before (tests/fuzz/regressions/<target>/),
# then runs each target for FUZZ_SECONDS seconds (15 by default, 60 for fuzz_flow). The corpus grows
# in build/fuzz-corpus/<target> from run to run; it starts from the project's own
# .vel files, gathered here each time (fuzz_flow: the flow modules of
# tests/fuzz/seeds/fuzz_flow, with the words of tests/fuzz/flow.dict). Any crash,
# leak, undefined behaviour or broken property fails the script, with the
# reproducer's path and bytes printed.
#
#   scripts/fuzz.sh                      every target, 15 s each
#   FUZZ_SECONDS=180 scripts/fuzz.sh     longer runs
#   scripts/fuzz.sh fuzz_parse           only the named targets
#   build/fuzz/fuzz_parse FILE           replay one input
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-15}
out=build/fuzz
cxx=${FUZZ_CXX:-clang++}
if ! command -v "$cxx" >/dev/null 2>&1; then
  echo "fuzz: $cxx não encontrado; rode scripts/setup.sh --tests" >&2
  exit 1
fi

echo "== fuzz: compilando ($cxx) =="
# CMake drops the -D settings when the compiler of an existing build changes, so a
# build made with another compiler is configured from scratch.
cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$out/CMakeCache.txt" 2>/dev/null || true)
if [ -n "$cached" ] && [ "$cached" != "$(command -v "$cxx")" ]; then
  rm -rf "$out/CMakeCache.txt" "$out/CMakeFiles"
fi
cmake -S . -B "$out" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DVELORA_WERROR=ON -DVELORA_SANITIZE=ON -DVELORA_FUZZ=ON \
  -DVELORA_TESTS=OFF -DVELORA_BENCH=OFF >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/fuzz_*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
cmake --build "$out" -j "$(nproc)" --target "${targets[@]}"

# Seeds: every .vel file of the tree, the code blocks of the language guide, and for
# fuzz_project each project folder (main.vel beside src/) framed into one input.
seeds="$out/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/files" "$seeds/projects"
vel_files=$(git ls-files '*.vel')
for file in $vel_files; do cp "$file" "$seeds/files/$(echo "$file" | tr / _)"; done
awk -v dir="$seeds/files" '
  /^```/ { if (inside) { close(name); inside = 0 } else { inside = 1; name = sprintf("%s/docs_block_%d.vel", dir, ++n) } next }
  inside { print > name }
' docs/linguagem.md
for main in $(echo "$vel_files" | grep '/main\.vel$\|^main\.vel$'); do
  root=$(dirname "$main")
  framed="$seeds/projects/$(echo "$root" | tr / _).vel"
  cp "$main" "$framed"
  for module_file in $(echo "$vel_files" | grep "^$root/src/" || true); do
    key=$(dirname "${module_file#"$root"/src/}")
    printf '%%%% %s\n' "$key" >>"$framed"
    cat "$module_file" >>"$framed"
  done
done

# velora runs each command on a thread with a very large stack, because a tree may
# nest as deep as the parser allows; the targets call the same code on the main
# thread, so its stack is made large too (1 GiB is far more than inputs of -max_len
# bytes need).
ulimit -s 1048576 2>/dev/null || echo "fuzz: aviso: pilha de $(ulimit -s) KiB; entradas aninhadas podem estourá-la" >&2
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
scratch="$out/tmp"
mkdir -p "$scratch"
export TMPDIR="$PWD/$scratch"  # fuzz_project writes its projects here

show_reproducer() {
  echo "fuzz: $1 falhou; reprodutor: $2" >&2
  echo "fuzz: bytes (hex): $(od -An -tx1 -v "$2" | tr -d ' \n')" >&2
  echo "fuzz: para repetir: $out/$1 $2" >&2
}

failed=0
for target in "${targets[@]}"; do
  binary="$out/$target"
  regressions="tests/fuzz/regressions/$target"
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    echo "== fuzz: $target, reprodutores antigos =="
    for input in "$regressions"/*; do
      if ! "$binary" "$input" >"$out/$target.replay.log" 2>&1; then
        cat "$out/$target.replay.log" >&2
        show_reproducer "$target" "$input"
        failed=1
      fi
    done
  fi

  # The flow module's operations get a minute by default: their inputs are larger.
  target_seconds=$seconds
  [ "$target" = fuzz_flow ] && [ -z "${FUZZ_SECONDS:-}" ] && target_seconds=60
  echo "== fuzz: $target, ${target_seconds} s =="
  corpus="build/fuzz-corpus/$target"
  artifacts="$out/artifacts/$target"
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  seed_dir="$seeds/files"
  [ "$target" = fuzz_project ] && seed_dir="$seeds/projects $seeds/files"
  dict=tests/fuzz/velora.dict
  if [ "$target" = fuzz_flow ]; then
    seed_dir=tests/fuzz/seeds/fuzz_flow
    dict=tests/fuzz/flow.dict
  fi
  # shellcheck disable=SC2086 # seed_dir holds one or two folders
  if ! "$binary" -max_total_time="$target_seconds" -max_len=4096 -timeout=30 -print_final_stats=1 \
      -dict="$dict" -artifact_prefix="$artifacts/" "$corpus" $seed_dir \
      >"$out/$target.log" 2>&1; then
    tail -n 60 "$out/$target.log" >&2
    for artifact in "$artifacts"/*; do
      [ -e "$artifact" ] && show_reproducer "$target" "$artifact"
    done
    failed=1
  else
    grep '^Done ' "$out/$target.log" || true
  fi
done
rm -rf "$scratch"

if [ "$failed" -ne 0 ]; then
  echo "fuzz: falhas encontradas (registro completo em $out/<alvo>.log)" >&2
  exit 1
fi
echo "fuzz: nenhuma falha."
