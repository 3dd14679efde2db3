#!/usr/bin/env bash
# The demo: installs what is missing, builds Release into build/release and renders the host's
# built-in demonstration signal through the built plug-in binaries with quillmote-host, writing
# WAV files under build/demo/: once with the default settings and once per effect combination A-F
# through the VST3 binary, and once each through the LV2 and VST 2.4 binaries, which must agree
# with the VST3 render within rounding. When an X display or xvfb-run is available it also writes a
# picture of the editor for each combination next to the audio.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

"$root/scripts/install-deps.sh"

export CCACHE_BASEDIR="$root"
build="$root/build/release"
demo="$root/build/demo"

echo "=== Building Release into $build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --parallel "$(nproc)" --target quillmote-host quillmote-snapshot Quillmote_VST3 Quillmote_LV2 Quillmote_VST

host="$build/tools/quillmote-host/quillmote-host"
artefacts="$build/processor/Quillmote_artefacts/Release"
vst3="$artefacts/VST3/Quillmote.vst3"
lv2="$artefacts/LV2/Quillmote.lv2"
vst2="$(find "$artefacts/VST" -maxdepth 1 -name '*.so' | head -n 1)"

for plugin in "$vst3" "$lv2" "$vst2"; do
    if [ ! -e "$plugin" ]; then
        echo "demo: the plug-in binary $plugin was not built" >&2
        exit 1
    fi
done

# The plug-in looks for a default preset under the home folder; the demo runs it with a home of its
# own so that the renders are the same on every machine.
mkdir -p "$demo/home"
export HOME="$demo/home"

render() # plugin output [--set NAME=VALUE]...
{
    local plugin="$1" output="$2"
    shift 2
    "$host" render "$plugin" -o "$output" "$@"
}

echo "=== Rendering the demonstration signal through the VST3 binary"
render "$vst3" "$demo/vst3-defaults.wav"

# Each combination with the comb's feedback up, so that all three effects are heard.
combinations=(A:0.0 B:0.2 C:0.4 D:0.55 E:0.7 F:0.9)
for entry in "${combinations[@]}"; do
    letter="${entry%%:*}"
    value="${entry#*:}"
    render "$vst3" "$demo/vst3-combination-$letter.wav" --set "Effect Combination=$value" --set "Feedback Amount=0.5"
done

echo "=== Rendering the defaults through the LV2 and VST 2.4 binaries"
render "$lv2" "$demo/lv2-defaults.wav"
render "$vst2" "$demo/vst2-defaults.wav"

# Prints the float samples of a WAV file written by quillmote-host, one a line.
samples() # file
{
    local offset
    offset="$(grep -obUaP 'data' "$1" | head -n 1 | cut -d: -f1)"
    od -An -v -f -w4 -j "$((offset + 8))" "$1"
}

agree() # reference other
{
    paste <(samples "$1") <(samples "$2") | awk -v tolerance=1e-5 '
        { d = $1 - $2; if (d < 0) d = -d; if (d > largest) largest = d; n++ }
        END { printf "%d samples, largest difference %g\n", n, largest; exit (n == 0 || largest > tolerance) }'
}

echo "=== Checking that the three formats agree"
for other in lv2-defaults vst2-defaults; do
    echo -n "vst3-defaults vs $other: "
    if ! agree "$demo/vst3-defaults.wav" "$demo/$other.wav"; then
        echo "demo: $other.wav differs from vst3-defaults.wav beyond rounding" >&2
        exit 1
    fi
done

echo "=== Pictures of the editor, one per effect combination"
snapshot="$build/tools/quillmote-snapshot/quillmote-snapshot"
if [ -n "${DISPLAY:-}" ] || command -v xvfb-run >/dev/null 2>&1; then
    with_display=()
    [ -z "${DISPLAY:-}" ] && with_display=(xvfb-run -a)
    for entry in "${combinations[@]}"; do
        letter="${entry%%:*}"
        "${with_display[@]}" "$snapshot" --combination "$letter" --set "Feedback Amount=0.5" -o "$demo/editor-$letter.png"
    done
else
    echo "demo: no X display and no xvfb-run; the editor pictures are skipped"
fi

echo "=== The renders are in $demo:"
ls -1 "$demo"/*.wav "$demo"/*.png 2>/dev/null || true
