#!/usr/bin/env bash
# Ends a process that runs exams one after another through the exam window
# (soak_exams) at a random moment, by SIGKILL or SIGTERM, ROUNDS times over one
# working folder, and checks after every kill that the result sheet is whole:
# the earlier one or the new one, never a cut or a mixture. Each round starts
# on what the killed one left (stale private folders, temporary files).
#
#   scripts/kill-during-exams.sh [ROUNDS]     (100 unless given)
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${BUILD_DIR:-$ROOT/build}"
ROUNDS="${1:-100}"
cmake --build "$BUILD" --target soak_exams demo_bank >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false'

whole=0 nosheet=0 broken=0 kills=0 terms=0
for ((round = 1; round <= ROUNDS; round++)); do
  "$BUILD/tests/faults/soak_exams" 1000000 "$work" >/dev/null 2>&1 &
  pid=$!
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.2f", 1 + 4 * r / 32767 }')"
  if ((RANDOM % 2)); then signal=KILL; kills=$((kills + 1)); else signal=TERM; terms=$((terms + 1)); fi
  kill -s "$signal" "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  sheet="$work/Images/Rorizevor.Dat"
  if [[ ! -e "$sheet" ]]; then
    nosheet=$((nosheet + 1))
    continue
  fi
  if python3 - "$sheet" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
text = data.decode('utf-8')
assert text.endswith('\r\n'), 'no line end at the end'
lines = text[:-2].split('\r\n')
assert lines[0] == '|Κεφάλαιο|Ερώτηση|Απάντηση|Σωστό|Αποτέλεσμα', 'title row'
rows = [line.split('|') for line in lines[1:]]
assert rows, 'no rows'
for k, row in enumerate(rows, 1):
    assert len(row) == 6 and row[0] == str(k), 'row %d' % k
    assert row[5] in ('Σωστό', 'Λάθος'), 'row %d result' % k
PY
  then
    whole=$((whole + 1))
  else
    broken=$((broken + 1))
    cp "$sheet" "$ROOT/broken-sheet-$round.dat"
  fi
done
left=$(find "$work/Images" -name '*Rorizevor*' ! -name Rorizevor.Dat | wc -l)
echo "rounds $ROUNDS (SIGKILL $kills, SIGTERM $terms): sheet whole $whole," \
  "no sheet yet $nosheet, broken $broken; temporary files left $left"
((broken == 0))
