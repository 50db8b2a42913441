#!/usr/bin/env bash
# Line coverage of the file each fuzz target is for, over a corpus: each
# target is built with clang's source-based coverage (no sanitizers), runs
# every input of the corpus once, and llvm-cov reports the target's file.
# Usage: tools/fuzz/coverage.sh [corpus root, default tools/fuzz/corpus] [jpeg|avi|hive ...]
# (a corpus root holds one folder per target: build-fuzz/<target>/corpus after
# a run of tools/fuzz/run.sh, or the saved corpus). Needs llvm-profdata and
# llvm-cov (Debian's llvm package), besides clang.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=${1:-tools/fuzz/corpus}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(jpeg avi hive)

out=build-fuzz/coverage
mkdir -p "$out"
qt_flags=$(pkg-config --cflags Qt6Widgets)
qt_libs=$(pkg-config --libs Qt6Widgets)
declare -A sources=(
    [jpeg]="src/platform/media/jpeg_loader.cpp src/exercise/relaxation_picture.cpp src/platform/dialogs/picture_preview.cpp"
    [avi]="src/platform/media/avi_reader.cpp src/platform/media/jpeg_loader.cpp"
    [hive]="src/platform/store/hive_document.cpp"
)
declare -A covered=(
    [jpeg]=src/platform/media/jpeg_loader.cpp
    [avi]=src/platform/media/avi_reader.cpp
    [hive]=src/platform/store/hive_document.cpp
)
for t in "${targets[@]}"; do
    # shellcheck disable=SC2086
    clang++ -std=c++20 -O1 -fPIC -Isrc -Itests/unit/media $qt_flags -fsanitize=fuzzer \
        -fprofile-instr-generate -fcoverage-mapping "tools/fuzz/${t}_fuzz.cpp" ${sources[$t]} \
        -o "$out/${t}_cov" $qt_libs -ljpeg
    rm -f "$out/$t".profraw
    LLVM_PROFILE_FILE="$out/$t.profraw" "$out/${t}_cov" -runs=0 "$root/$t" >"$out/$t.log" 2>&1
    llvm-profdata merge -sparse "$out/$t.profraw" -o "$out/$t.profdata"
    echo "fuzz coverage: $t over $(find "$root/$t" -type f | wc -l) inputs of $root/$t"
    llvm-cov report "$out/${t}_cov" -instr-profile="$out/$t.profdata" "${covered[$t]}" |
        awk 'NR == 1 || /\.cpp/'
done
