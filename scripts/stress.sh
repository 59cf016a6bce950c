#!/usr/bin/env bash
# Stress checks of how processes that run the embedded engine start and end.
#   scripts/stress.sh program [STARTS] [PARALLEL]   (default 200 starts, 6 at a time)
#     Starts the program offscreen in a demo working folder, ends each copy at a
#     random moment with SIGTERM or SIGKILL, then checks that a new start
#     attaches its bank within 2 s and that no copy is left running.
#   scripts/stress.sh rtbank [BUILDS] [PARALLEL]    (default 200 builds, 4 at a time)
#     Builds the demo bank with rtbank in parallel and counts the builds that
#     did not end with exit code 0.
# Needs a build in build/ (scripts/build.sh).
set -uo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
PROGRAM="$BUILD/src/aitherodromos"
RTBANK="$BUILD/tools/rtbank/rtbank"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
unset FIREBIRD_LOCK

# The private folder of pid holds an attached bank copy.
attached() { compgen -G "${TMPDIR:-/tmp}/aitherodromos-$1-*/bank-*/RT.FDB" >/dev/null; }

stress_program() {
  local starts="${1:-200}" parallel="${2:-6}"
  cp -r "$BUILD/demo/Images" "$WORK/"
  cd "$WORK"
  local -a pids=()
  local started=0 term=0 kill=0 slow=0 crashed=0
  end_one() {
    local pid="$1" sig
    if (( RANDOM % 2 )); then sig=TERM; term=$((term + 1)); else sig=KILL; kill=$((kill + 1)); fi
    kill -"$sig" "$pid" 2>/dev/null
    local waited=0
    while kill -0 "$pid" 2>/dev/null && (( waited < 30 )); do sleep 0.1; waited=$((waited + 1)); done
    if kill -0 "$pid" 2>/dev/null; then
      slow=$((slow + 1)); echo "copy $pid still running 3 s after SIG$sig" >&2
      kill -KILL "$pid" 2>/dev/null
    fi
    local rc
    { wait "$pid"; rc=$?; } 2>/dev/null
    # 0 after SIGTERM handled; 143 if it came before main() blocked it; 137 for SIGKILL.
    if [[ $sig == TERM && $rc -ne 0 && $rc -ne 143 ]] || [[ $sig == KILL && $rc -ne 137 && $rc -ne 0 ]]; then
      crashed=$((crashed + 1)); echo "copy $pid ended with $rc after SIG$sig" >&2
    fi
  }
  while (( started < starts )); do
    QT_QPA_PLATFORM=offscreen "$PROGRAM" >/dev/null 2>&1 &
    pids+=($!); started=$((started + 1))
    sleep "0.$(( RANDOM % 4 ))$(( RANDOM % 10 ))"
    if (( ${#pids[@]} >= parallel )); then
      local i=$(( RANDOM % ${#pids[@]} ))
      end_one "${pids[$i]}"
      pids=("${pids[@]:0:$i}" "${pids[@]:$((i + 1))}")
    fi
  done
  for pid in "${pids[@]}"; do end_one "$pid"; done

  local t0=$(date +%s%N)
  QT_QPA_PLATFORM=offscreen "$PROGRAM" >/dev/null 2>&1 &
  local last=$!
  while ! attached "$last" && (( ($(date +%s%N) - t0) / 1000000 < 10000 )); do sleep 0.02; done
  local ms=$(( ($(date +%s%N) - t0) / 1000000 ))
  kill -TERM "$last"; { wait "$last"; } 2>/dev/null
  local left
  left=$(pgrep -f "^$PROGRAM" | wc -l)
  echo "starts: $starts ($parallel at a time), SIGTERM: $term, SIGKILL: $kill"
  echo "alive 3 s after the signal: $slow; unexpected exit status: $crashed"
  echo "a new start attached its bank after $ms ms; copies left running: $left"
  (( slow == 0 && crashed == 0 && ms <= 2000 && left == 0 ))
}

stress_rtbank() {
  local builds="${1:-200}" parallel="${2:-4}"
  local failed=0 done_=0
  local -a pids=()
  for ((n = 0; n < builds; n++)); do
    "$RTBANK" build "$ROOT/data/demo" "$WORK/bank$n.fdb" >"$WORK/log$n" 2>&1 &
    pids+=($!)
    if (( ${#pids[@]} >= parallel )); then
      for pid in "${pids[@]}"; do
        wait "$pid"; rc=$?
        done_=$((done_ + 1))
        if (( rc != 0 )); then failed=$((failed + 1)); echo "build ended with $rc" >&2; fi
      done
      pids=()
      rm -f "$WORK"/bank*.fdb
    fi
  done
  for pid in "${pids[@]}"; do
    wait "$pid"; rc=$?; done_=$((done_ + 1))
    if (( rc != 0 )); then failed=$((failed + 1)); echo "build ended with $rc" >&2; fi
  done
  echo "rtbank builds: $done_ ($parallel at a time), failed or crashed: $failed"
  (( failed == 0 ))
}

case "${1:-}" in
  program) shift; stress_program "$@" ;;
  rtbank) shift; stress_rtbank "$@" ;;
  *) sed -n '2,10p' "$0"; exit 2 ;;
esac
