#!/usr/bin/env bash
# The whole test suite: formatting, static checks, the end-to-end and package
# tests on the program as it is shipped, and the unit and window tests under
# AddressSanitizer and UndefinedBehaviorSanitizer.
#
# Usage: scripts/test.sh [STAGE...]   (no stage: all of them, as make test runs)
#   format      clang-format on every C++ source
#   tidy        clang-tidy on every source of src/
#   sanitizers  the unit and window tests under the sanitizers
#   e2e         the end-to-end scenarios, on the program as shipped
#   package     the install and the Debian package, after building everything
#               else and the benchmarks
#   fuzz        each fuzz target a few seconds on its saved corpus (in
#               build-fuzz/, as tools/fuzz/run.sh builds them)
#
# It builds in folders of its own, build-suite/ (the program as shipped),
# build-suite-tidy/ and build-suite-asan/, and leaves build/ as make run and
# make build made it.
#
# The unit and window tests are compiled once, in the sanitizer build: they run
# there with every check of the plain build and the sanitizers' on top, and
# compiling them is most of the suite's time. The plain build compiles file by
# file, so each source still builds alone; the sanitizer build takes a
# library's sources together, clang-tidy those with the same flags, which
# parses the Qt headers once a group.
#
# The end-to-end scenarios spend most of their time waiting on a virtual
# desktop (the prompt's wait a real minute each): they run in the background
# from the moment the program is built, beside the tests' build, the static
# checks and the sanitizer build, which keep the cores busy meanwhile. Their result is
# collected at the end; any failed step fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-suite
stages=(format tidy sanitizers e2e package fuzz)
declare -A wanted=()
[ $# -gt 0 ] || set -- "${stages[@]}"
for stage; do
    case " ${stages[*]} " in
    *" $stage "*) wanted[$stage]=1 ;;
    *) echo "usage: scripts/test.sh [STAGE...], the stages: ${stages[*]}" >&2; exit 2 ;;
    esac
done
want() { [ -n "${wanted[$1]:-}" ]; }
jobs=$(nproc)
# As many scenarios at once as cores: even so they end well before the
# static checks and the sanitizer pass, and more of them beside a compiler
# let a loaded machine answer a scenario's keys late.
e2e_jobs=$jobs

step() { printf '\n== %s (at %d s)\n' "$*" "$SECONDS"; }

# Tests that mostly wait (on a virtual desktop, on the package tools) run in
# the background, each in a session of its own so that a failing step ends
# every process they started; their results are collected at the end, in
# the order they started.
declare -A bg_pids=()
bg_names=()
in_background() {
    local name=$1
    shift
    setsid --wait "$@" >"$out/$name.log" 2>&1 &
    bg_pids[$name]=$!
    bg_names+=("$name")
}
mkdir -p "$out"
stop_background() {
    local pid
    for pid in "${bg_pids[@]}"; do
        kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
    done
}
trap stop_background EXIT

if want e2e || want package; then
    # The plain build's debug information is line tables: the sanitizer build
    # runs the tests a debugger would be wanted for, and full debug information
    # is a third of the compile time.
    step "build the program"
    cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS_IN_ALL=OFF \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
    cmake --build "$out" -j "$jobs" --target quorvalent qv_runtime_files
fi

if want e2e; then
    step "end-to-end tests, in the background"
    in_background e2e-tests ctest --test-dir "$out" --output-on-failure -j "$e2e_jobs" -L e2e
fi

if want package; then
    step "build the rest but the unit and window tests, and the benchmarks"
    # The benchmarks are built, not run: none stops compiling unnoticed.
    cmake --build "$out" -j "$jobs" --target all qv_benches

    step "package tests, in the background"
    in_background package-tests ctest --test-dir "$out" --output-on-failure -j 1 -L package
fi

if want fuzz; then
    step "fuzz targets on their saved corpus, a few seconds each, in the background"
    in_background fuzz-targets env QV_FUZZ_SAVED=1 nice tools/fuzz/run.sh 4
fi

if want format; then
    step "formatting"
    mapfile -t sources < <(git ls-files -- '*.cpp' '*.h' | grep -v '^tests/data/')
    clang-format --dry-run --Werror "${sources[@]}"
fi

if want tidy; then
    step "clang-tidy"
    # Its own configuration: the same compile commands without precompiled headers.
    # The sources are checked up to eight at a time, those with the same compile
    # flags together (unified sources), which parses and walks the Qt headers
    # once a group instead of once a file.
    tidy=$out-tidy
    cmake -S . -B "$tidy" -G Ninja -DQV_PCH=OFF >/dev/null
    mapfile -t units < <(git ls-files -- 'src/*.cpp')
    python3 scripts/unified_sources.py "$tidy" "$tidy/unified" "${units[@]}" >"$tidy/unified.txt"
    # The analyser takes the sources a unified file includes for its own code only
    # while the file's name says UnifiedSource: a planted fault proves it still does.
    probe=$PWD/$tidy/probe
    mkdir -p "$probe"
    printf '#include "%s"\n' "$PWD/tests/data/tidy/src/planted_fault.cpp" >"$probe/UnifiedSource-probe.cpp"
    printf '[{"directory": "%s", "arguments": ["c++", "-std=c++20", "-c", "%s"], "file": "%s"}]\n' \
        "$probe" "$probe/UnifiedSource-probe.cpp" "$probe/UnifiedSource-probe.cpp" >"$probe/compile_commands.json"
    # (clang-tidy exits 1 on the fault it is meant to find.)
    found=$(clang-tidy -p "$probe" --quiet "$probe/UnifiedSource-probe.cpp" 2>/dev/null || true)
    if ! grep -q 'clang-analyzer-core.NullDereference' <<<"$found"; then
        echo "clang-tidy: the analyser missed the planted fault of a unified source" >&2
        exit 1
    fi
    xargs -P "$jobs" -n 1 clang-tidy -p "$tidy/unified" --quiet <"$tidy/unified.txt" 2>/dev/null \
        | { grep -E 'warning:|error:' && exit 1 || true; }
fi

if want sanitizers; then
    step "tests under sanitizers"
    # Line tables are all a sanitizer's report needs of the debug information.
    # A library's or test's sources compile together, up to eight a unit (the
    # plain build compiles file by file, so every source still builds alone).
    asan=$out-asan
    cmake -S . -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
        -DQV_SANITIZE=ON -DCMAKE_UNITY_BUILD=ON >/dev/null
    # Only what this pass runs: the unit and window tests.
    cmake --build "$asan" -j "$jobs" --target qv_unit_window_tests
    ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "$asan" --output-on-failure -j "$jobs" -L 'unit|windows'
fi

failed=0
for name in "${bg_names[@]}"; do
    step "$name"
    status=0
    wait "${bg_pids[$name]}" || status=$?
    unset "bg_pids[$name]"
    cat "$out/$name.log"
    [ "$status" = 0 ] || { echo "test: $name failed" >&2; failed=1; }
done
[ "$failed" = 0 ] || exit 1
step "all passed"
