#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of scripts/test.sh):
#   scripts/bench.sh            everything; the exam clock takes two minutes
#   scripts/bench.sh --quick    without the exam clock
# PAIRS (default 11) sets the start-up pairs. Figures go to stdout and to
# build/bench-results/.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
PAIRS="${PAIRS:-11}"
QUICK=0
[[ "${1:-}" == "--quick" ]] && QUICK=1

"$ROOT/scripts/deps.sh"
if ! dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null | grep -q "install ok installed"; then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get install -y --no-install-recommends libbenchmark-dev
fi
if [[ ! -f "$BUILD/build.ninja" ]]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake -S "$ROOT" -B "$BUILD" -DAITHERODROMOS_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$BUILD" --target benchmarks -- -j"$(nproc)"

OUT="$BUILD/bench-results"
mkdir -p "$OUT"
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="qt.qpa.*=false"
gui_filter="."
if [[ $QUICK -eq 1 ]]; then
  gui_filter="-BM_ExamClockDrift"
fi
agg=(--benchmark_report_aggregates_only=true)

echo "== 1, 2: start-up and peak memory against the bare window ($PAIRS pairs)"
"$BUILD/bench/startup_bench" "$BUILD/bench/startup_probe" "$BUILD/demo/Images" "$PAIRS" \
  2>/dev/null | tee "$OUT/startup.txt"
echo "== 3, 5: paper draw and loading, lookups, result file"
"$BUILD/bench/bench_core" "${agg[@]}" \
  --benchmark_out="$OUT/core.json" --benchmark_out_format=json
echo "== 4, 5, 6: question display, review window, exam clock"
"$BUILD/bench/bench_gui" "${agg[@]}" --benchmark_filter="$gui_filter" \
  --benchmark_out="$OUT/gui.json" --benchmark_out_format=json
echo "== 7: progress store: recording an exam, first opening, the bank's questions"
"$BUILD/bench/bench_progress" "${agg[@]}" \
  --benchmark_out="$OUT/progress.json" --benchmark_out_format=json
echo "== 8: study windows: the next practice question, a search keystroke over 1,000 questions"
"$BUILD/bench/bench_study" "${agg[@]}" \
  --benchmark_out="$OUT/study.json" --benchmark_out_format=json
echo "== 9: the progress window on a store of 1,000 exams"
"$BUILD/bench/bench_progress_window" "${agg[@]}" \
  --benchmark_out="$OUT/progress-window.json" --benchmark_out_format=json
echo "== 10: readiness: the four exam types' pass probabilities over a store of 1,000 exams"
"$BUILD/bench/bench_readiness" "${agg[@]}" \
  --benchmark_out="$OUT/readiness.json" --benchmark_out_format=json
echo "== 11: the readiness window on a store of 1,000 exams: first paint, then the 90-day chart"
"$BUILD/bench/bench_readiness_window" "${agg[@]}" \
  --benchmark_out="$OUT/readiness-window.json" --benchmark_out_format=json
echo "== 12: printing: papers and a booklet of the demo bank to PDF"
"$BUILD/bench/bench_print" "${agg[@]}" \
  --benchmark_out="$OUT/print.json" --benchmark_out_format=json
echo "== 13: printing: the print window's preview of a paper"
"$BUILD/bench/bench_print_window" "${agg[@]}" \
  --benchmark_out="$OUT/print-window.json" --benchmark_out_format=json
