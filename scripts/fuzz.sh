#!/usr/bin/env bash
# Builds the `fuzz` preset and runs every libFuzzer target of tests/fuzz for SECONDS
# seconds each (all at once, one process a target), then prints what each ran and found.
#
#     scripts/fuzz.sh 600            # every target
#     scripts/fuzz.sh 60 json        # only those named
#
# Each target starts from its seeds in tests/fuzz/corpus/<target>/ and grows a working
# corpus in build/fuzz/corpus/<target>/, kept between runs. An input that crashes, leaks or
# hangs is written to build/fuzz/artifacts/<target>/; the target is then started again on
# the time left, so one crash does not end its run. Replay one with
# `build/fuzz/tests/fuzz/fuzz_<target> FILE`. Exits 1 when anything was found.
set -euo pipefail

cd "$(dirname "$0")/.."
if [[ $# -lt 1 || ! "$1" =~ ^[0-9]+$ || "$1" -lt 1 ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]  (targets: level_file game_config remote_config json ad_network_settings analytics_settings xpromo_answer xpromo_cache)" >&2
  exit 2
fi
seconds=$1
shift
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(level_file game_config remote_config json ad_network_settings analytics_settings xpromo_answer xpromo_cache)

scripts/install-deps.sh
scripts/install-deps.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

out=build/fuzz
bin=$out/tests/fuzz
# Crashes of one input that keeps coming back end a target's run after this many.
max_restarts=20

# Runs one target until its time is used; writes "<runs> <artifacts>" to its summary file.
run_target() {
  local name=$1 exe="$bin/fuzz_$1" corpus="$out/corpus/$1" artifacts="$out/artifacts/$1"
  local log="$out/logs/$1.log" left=$seconds runs=0 restarts=0 start now n
  mkdir -p "$corpus" "$artifacts"
  : >"$log"
  start=$(date +%s)
  while ((left > 0 && restarts <= max_restarts)); do
    local part="$out/logs/$1.part"
    set +e
    "$exe" -max_total_time="$left" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" "tests/fuzz/corpus/$1" >"$part" 2>&1
    set -e
    cat "$part" >>"$log"
    n=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$part" | tail -1 | grep -o '[0-9]*$' || true)
    [[ -n "$n" ]] || n=$(grep -oE '^#[0-9]+' "$part" | tail -1 | tr -d '#' || true)
    runs=$((runs + ${n:-0}))
    rm -f "$part"
    now=$(date +%s)
    left=$((seconds - (now - start)))
    restarts=$((restarts + 1))
  done
  echo "$runs $(find "$artifacts" -type f | wc -l)" >"$out/logs/$1.summary"
}

mkdir -p "$out/logs"
echo "fuzz: ${#targets[@]} targets, ${seconds} s each, logs in $out/logs/"
pids=()
for t in "${targets[@]}"; do
  [[ -x "$bin/fuzz_$t" ]] || { echo "fuzz: no target \"$t\"" >&2; exit 2; }
  run_target "$t" &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done

found=0
printf '%-15s %14s %10s\n' target "inputs run" crashes
for t in "${targets[@]}"; do
  read -r runs crashes <"$out/logs/$t.summary"
  printf '%-15s %14s %10s\n' "$t" "$runs" "$crashes"
  if ((crashes > 0)); then
    found=1
    find "$out/artifacts/$t" -type f | sed 's/^/    /'
  fi
done
exit $found
