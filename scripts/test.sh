#!/usr/bin/env bash
# The whole test suite: formatting, static checks, the tests, and the unit and
# window tests once more under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

step() { printf '\n== %s\n' "$*"; }

step "build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"

step "formatting"
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h' | grep -v '^tests/data/')
clang-format --dry-run --Werror "${sources[@]}"

step "clang-tidy"
# Its own configuration: the same compile commands without precompiled headers.
cmake -S . -B build-tidy -G Ninja -DQV_PCH=OFF >/dev/null
mapfile -t units < <(git ls-files -- 'src/*.cpp')
printf '%s\n' "${units[@]}" | xargs -P "$jobs" -n 4 clang-tidy -p build-tidy --quiet 2>/dev/null \
    | { grep -E 'warning:|error:' && exit 1 || true; }

step "tests"
ctest --test-dir build --output-on-failure -j "$jobs"

step "tests under sanitizers"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -L 'unit|windows'
