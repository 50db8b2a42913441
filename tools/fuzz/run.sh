#!/usr/bin/env bash
# Builds the libFuzzer targets for the JPEG loader, the AVI reader and the
# settings file with clang (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each.
# Usage: tools/fuzz/run.sh [seconds per target, default 180] [jpeg|avi|hive ...]
# QV_FUZZ_TIMEOUT (seconds, default 10) is how long one input may take before
# it counts as a hang; raise it when the fuzzers run at low priority on a busy
# machine, where a starved process would otherwise report false hangs.
# QV_FUZZ_SAVED=1 runs each target on a copy of its saved corpus
# (tools/fuzz/corpus/<target>/) alone, as the test suite does: no seeds are
# made, and nothing grows in the source tree.
# Crashing inputs land in build-fuzz/<target>/; once fixed, keep each in
# tests/data/bad/ with a unit test case that reads it.
set -euo pipefail
cd "$(dirname "$0")/../.."
secs=${1:-180}
unit_timeout=${QV_FUZZ_TIMEOUT:-10}
saved=${QV_FUZZ_SAVED:-0}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(jpeg avi hive)

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    echo "fuzz: installing clang and its fuzzer runtime"
    bash scripts/install-deps
fi

out=build-fuzz
mkdir -p "$out"
qt_flags=$(pkg-config --cflags Qt6Widgets)
qt_libs=$(pkg-config --libs Qt6Widgets)
san="-fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined"
common=(-std=c++20 -g -O1 -fPIC -Isrc -Itests/unit/media $qt_flags)
# The sources each target reaches: the loader and reader as the program
# calls them, with the picture window's and the preview's requests.
declare -A sources=(
    [jpeg]="src/platform/media/jpeg_loader.cpp src/exercise/relaxation_picture.cpp src/platform/dialogs/picture_preview.cpp"
    [avi]="src/platform/media/avi_reader.cpp src/platform/media/jpeg_loader.cpp"
    [hive]="src/platform/store/hive_document.cpp"
)

if [ "$saved" = 0 ]; then
    clang++ "${common[@]}" -O2 tools/fuzz/make_seeds.cpp tests/unit/media/media_testkit.cpp \
        -o "$out/make_seeds" $qt_libs -ljpeg
    "$out/make_seeds" "$out/seeds/jpeg" "$out/seeds/avi"
    cp tests/data/bad/*.jpg "$out/seeds/jpeg/" 2>/dev/null || true
    cp tests/data/bad/*.avi "$out/seeds/avi/" 2>/dev/null || true
    mkdir -p "$out/seeds/hive"
    cp tools/fuzz/seeds/hive/*.reg "$out/seeds/hive/"
    cp tests/data/bad/*.reg "$out/seeds/hive/" 2>/dev/null || true
fi

# The targets compile side by side.
build_pids=()
for t in "${targets[@]}"; do
    # shellcheck disable=SC2086
    clang++ "${common[@]}" $san "tools/fuzz/${t}_fuzz.cpp" ${sources[$t]} \
        -o "$out/${t}_fuzz" $qt_libs -ljpeg &
    build_pids+=($!)
done
for pid in "${build_pids[@]}"; do
    wait "$pid"
done

for t in "${targets[@]}"; do
    dirs=()
    if [ "$saved" = 0 ]; then
        mkdir -p "$out/$t/corpus"
        dirs=(corpus "../seeds/$t" "../../tools/fuzz/corpus/$t")
    else
        rm -rf "$out/$t/saved"
        mkdir -p "$out/$t"
        cp -r "tools/fuzz/corpus/$t" "$out/$t/saved"
        dirs=(saved)
    fi
    echo "fuzz: $t for $secs s"
    (cd "$out/$t" && "../${t}_fuzz" -max_total_time="$secs" -timeout="$unit_timeout" -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 "${dirs[@]}")
done
