#!/usr/bin/env bash
# Whole-process cost of playing a video: cueplay's activity screen against `mpv --vo=x11` on the
# same 720p clip, both in a window of the same size on one virtual X screen of their own.
#
#   bash bench/playback_cost.sh [--build DIR] [--seconds N] [--settle S] [--clip FILE]
#
# Cases, each run for N seconds (default 12) after S seconds of settling (default 10: the player's
# start, the scene's opening fades and its feedback toast coming and going are not measured):
#   playing     the clip loops in the activity screen with a question beside it (the screen's
#               preview), against mpv looping it;
#   paused      the same question over the clip held on its first frame, against mpv paused;
#   no-window   cueplay plays the clip in the activity screen with no window (--headless), for
#               its memory alone.
# CPU is user + system time of the whole process (all its threads) over the measured seconds;
# peak RSS is the process's high-water mark (VmHWM) at the end. Prints one line per case and the
# ratios cueplay / mpv.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build
seconds=12
settle=10
clip=
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --settle) settle="$2"; shift 2 ;;
        --clip) clip="$2"; shift 2 ;;
        -h|--help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "playback_cost: unknown option '$1' (see --help)" >&2; exit 2 ;;
    esac
done
clip=${clip:-$build/media/counter_720p_10s.mp4}
cueplay="$build/cueplay"
for need in "$cueplay" "$clip"; do
    [ -e "$need" ] || { echo "playback_cost: $need is missing (build first)" >&2; exit 1; }
done
for tool in mpv Xvfb; do
    command -v "$tool" >/dev/null || { echo "playback_cost: $tool is not installed" >&2; exit 1; }
done
clip=$(realpath "$clip")
ticks=$(getconf CLK_TCK)

# A display of our own, so another run's windows do not share the screen.
display=
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "playback_cost: no free X display number" >&2; exit 1; }
Xvfb "$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
peak_kb() { awk '/^VmHWM/ {print $2}' "/proc/$1/status"; }

# Runs a command, measures it, stops it. Prints "CPU% PEAK_MB".
measure() {
    "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep "$settle"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "playback_cost: '$*' ended early" >&2
        exit 1
    fi
    local start end peak
    start=$(cpu_ticks "$pid")
    sleep "$seconds"
    end=$(cpu_ticks "$pid")
    peak=$(peak_kb "$pid")
    kill -INT "$pid" 2>/dev/null || true
    sleep 0.5
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    awk -v s="$start" -v e="$end" -v t="$ticks" -v n="$seconds" -v p="$peak" \
        'BEGIN { printf "%.1f %.0f\n", (e - s) / t / n * 100, p / 1024 }'
}

mpv_common=(mpv --no-config --vo=x11 --ao=null --no-terminal --no-osc --loop-file=inf
    --geometry=1280x720 --no-border)
cue_common=("$cueplay" play --scene ActivityScene --preview-video "$clip" --size 1280x720)
export SDL_AUDIODRIVER=dummy

echo "clip $clip, ${seconds} s per case, screen 1280x720 on $display"
read -r mpv_play_cpu mpv_play_mb < <(DISPLAY=$display measure "${mpv_common[@]}" "$clip")
read -r cue_play_cpu cue_play_mb < <(DISPLAY=$display measure "${cue_common[@]}")
read -r mpv_pause_cpu mpv_pause_mb < <(DISPLAY=$display measure "${mpv_common[@]}" --pause "$clip")
read -r cue_pause_cpu cue_pause_mb < <(DISPLAY=$display measure "${cue_common[@]}" --preview-paused)
read -r cue_head_cpu cue_head_mb < <(DISPLAY= measure "${cue_common[@]}" --headless)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
printf '%-10s %9s %9s %9s %9s %7s %7s\n' case "cueplay%" "mpv%" "cue MB" "mpv MB" "CPU x" "RSS x"
printf '%-10s %9s %9s %9s %9s %7s %7s\n' playing "$cue_play_cpu" "$mpv_play_cpu" "$cue_play_mb" "$mpv_play_mb" \
    "$(ratio "$cue_play_cpu" "$mpv_play_cpu")" "$(ratio "$cue_play_mb" "$mpv_play_mb")"
printf '%-10s %9s %9s %9s %9s %7s %7s\n' paused "$cue_pause_cpu" "$mpv_pause_cpu" "$cue_pause_mb" "$mpv_pause_mb" \
    "$(ratio "$cue_pause_cpu" "$mpv_pause_cpu")" "$(ratio "$cue_pause_mb" "$mpv_pause_mb")"
printf '%-10s %9s %9s %9s %9s %7s %7s\n' no-window "$cue_head_cpu" - "$cue_head_mb" - - -
