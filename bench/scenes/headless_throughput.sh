#!/usr/bin/env bash
# Headless throughput of whole game runs: simulated seconds per second of CPU time, for the
# test track and the town, driving straight on (bench/input/straight_drive.json), with and
# without telemetry. The start-up (a 0.02 s run) is measured apart and taken off.
# Usage: bench/scenes/headless_throughput.sh [BUSGAME] [RUNS]   (run from the folder whose
# assets/ the game should read; defaults: build-release/apps/busgame/busgame, 5 runs)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-build-release/apps/busgame/busgame}"
runs="${2:-5}"
input="$here/input/straight_drive.json"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
# Median CPU seconds (user + system, the kernel's accounting of the finished child) of $runs
# runs of the game with the given arguments.
cpu() {
  python3 - "$runs" "$game" --headless --seed 1 --input "$input" --data-dir "$data" "$@" <<'PY'
import resource, statistics, subprocess, sys
runs, cmd = int(sys.argv[1]), sys.argv[2:]
times = []
for _ in range(runs):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    times.append(after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime)
print(statistics.median(times))
PY
}
for scene in TestTrack CENA1; do
  start=$(cpu --scene "$scene" --seconds 0.02)
  plain=$(cpu --scene "$scene" --seconds 60)
  tele=$(cpu --scene "$scene" --seconds 60 --telemetry "$data/t.csv")
  awk -v s="$scene" -v a="$start" -v p="$plain" -v t="$tele" 'BEGIN {
    printf "%-9s start-up %.3f s; 60 s: %.3f s (%.0fx real time, %.0fx without start-up);",
           s, a, p, 60 / p, 60 / (p - a)
    printf " with telemetry %.3f s (%+.0f %%)\n", t, 100 * (t / p - 1) }'
done
