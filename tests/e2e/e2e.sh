#!/usr/bin/env bash
# The real program on a real X server, driven from outside with mouse clicks
# and keys only, as a candidate would use it: main window, message box, about
# window, exam window with its screens, an exam broken off with Escape, the
# result sheet, the review window, the exit command, a second run ended by
# SIGTERM in the middle of an exam, and every screen of the exam window ended
# by SIGTERM and by SIGKILL, each followed by a new start; then where the
# modal windows stand over the main window (also after it was moved, and when
# the window manager starts after the program), how the window manager stacks
# an error report during an exam, and what it did with the windows' hints;
# the study windows, and a practice paper saved as PDF through the file dialog.
#
#   e2e.sh [--wm openbox|icewm] PROGRAM DEMO_IMAGES ARTIFACTS TEXTPROBE [SCREENSHOTS]
#
# The window manager is openbox unless named.
# PROGRAM is the built aitherodromos, DEMO_IMAGES the built demo bank folder,
# ARTIFACTS receives the screenshot of a failure, TEXTPROBE is e2e_textprobe,
# which draws a text as the program draws it. SCREENSHOTS, when given,
# receives the pictures shown in the README.
set -euo pipefail

WM=openbox
if [[ "${1:-}" == --wm ]]; then
  WM=$2
  shift 2
fi
case $WM in
openbox | icewm) ;;
*)
  echo "FAILED: unknown window manager $WM" >&2
  exit 1
  ;;
esac

PROGRAM=$(realpath "$1")
DEMO_IMAGES=$(realpath "$2")
ARTIFACTS=$(realpath -m "$3")
TEXTPROBE=$(realpath "$4")
SCREENSHOTS=${5:+$(realpath -m "$5")}
RESOURCES=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../src/resources" && pwd)

# --- tools -----------------------------------------------------------------------

need=()
for tool in Xvfb:xvfb xdotool:xdotool xprop:x11-utils "$WM:$WM" \
  import:imagemagick convert:imagemagick; do
  command -v "${tool%%:*}" >/dev/null || need+=("${tool#*:}")
done
if ((${#need[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo -n"
  export DEBIAN_FRONTEND=noninteractive
  if ! { $SUDO apt-get update -q && $SUDO apt-get install -y -q --no-install-recommends "${need[@]}"; } \
    >"${TMPDIR:-/tmp}/e2e-apt.log" 2>&1; then
    cat "${TMPDIR:-/tmp}/e2e-apt.log" >&2
    echo "FAILED: could not install ${need[*]} (scripts/deps.sh installs them as root)" >&2
    exit 1
  fi
fi

# --- the session -------------------------------------------------------------------

mkdir -p "$ARTIFACTS"
rm -f "$ARTIFACTS/failure.png"
SESSION=$(mktemp -d "${TMPDIR:-/tmp}/e2e-XXXXXX")
# The program's private folders and engine locks go here, apart from those of
# any other copy running on this machine.
export TMPDIR=$SESSION/tmp XDG_RUNTIME_DIR=$SESSION/runtime
mkdir -p "$TMPDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# A working folder named as a Greek user might name it.
WORK="$SESSION/Εξάσκηση"
mkdir -p "$WORK"
cp -r "$DEMO_IMAGES" "$WORK/Images"
rm -f "$WORK/Images/Rorizevor.Dat"
RESULT_FILE=$WORK/Images/Rorizevor.Dat

XVFB_PID="" WM_PID="" APP_PID="" PROBE_PID=""
cleanup() {
  for pid in $PROBE_PID $APP_PID $WM_PID $XVFB_PID; do
    kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$SESSION"
}
trap cleanup EXIT

now() { date +%s%N; }

# Runs a command every tenth of a second until it succeeds; gives up after
# SECONDS by the clock (a slow machine gets as long, not as many tries):
# poll SECONDS COMMAND...
poll() {
  local limit=$(($1 * 1000000000)) started
  shift
  started=$(now)
  until "$@"; do
    (($(now) - started < limit)) || return 1
    sleep 0.1
  done
}

# poll, failing with WHAT when the time is up: wait_for SECONDS WHAT COMMAND...
wait_for() {
  local seconds=$1 what=$2
  shift 2
  poll "$seconds" "$@" || fail "$what (waited $seconds s)"
}
STARTED=$(now)
STEP="start"
step() {
  STEP=$1
  echo "$((($(now) - STARTED) / 1000000)) ms  $STEP"
}

# The caption the desktop shows.
caption() {
  xprop -id "$1" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'
}

# A window for a message: its caption and id.
window_name() {
  if [[ -n "$1" ]]; then echo "\"$(caption "$1")\" ($1)"; else echo "none"; fi
}

fail() {
  local shot=$ARTIFACTS/failure.png
  import -window root "$shot" 2>/dev/null || shot="(none: no display)"
  echo "FAILED at \"$STEP\" under $WM: $*" >&2
  echo "Screenshot of that moment: $shot" >&2
  [[ -n "${DISPLAY:-}" ]] && echo "Active window: $(window_name "$(xdotool getactivewindow 2>/dev/null)");" \
    "keyboard focus: $(window_name "$(xdotool getwindowfocus 2>/dev/null)")" >&2
  if [[ -s "$SESSION/program.log" ]]; then
    echo "The program's output:" >&2
    cat "$SESSION/program.log" >&2
  fi
  exit 1
}

# A free display that the server picks itself; 96 pixels per inch, so that
# design sizes are screen pixels. No reset when the last client leaves (the
# step that starts the window manager late has none for a moment): a program
# connecting during the reset is refused.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
  >"$SESSION/xvfb.log" 2>&1 &
XVFB_PID=$!
if ! read -r -t 30 -u "$displayfd" number; then
  cat "$SESSION/xvfb.log" >&2
  echo "FAILED: Xvfb did not start" >&2
  exit 1
fi
exec {displayfd}<&-
export DISPLAY=:$number
export LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
unset LANG LANGUAGE FIREBIRD_LOCK
# A Greek user's keyboard: xdotool types Greek letters with the second group.
# Without them it binds each letter to a spare key for a moment, and a program
# slow to read the new keyboard map gets another letter or none.
setxkbmap -layout us,gr || fail "setxkbmap cannot give the keyboard the layouts us and gr"

# openbox leaves its announcement on the root window when it ends: the window
# it names is gone then.
wm_running() {
  local check
  check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/^.*window id # //p')
  [[ -n "$check" ]] && xwininfo -id "$check" >/dev/null 2>&1
}
start_wm() {
  case $WM in
  openbox) openbox --sm-disable >>"$SESSION/wm.log" 2>&1 & ;;
  icewm) icewm >>"$SESSION/wm.log" 2>&1 & ;;
  esac
  WM_PID=$!
  poll 30 wm_running && return 0
  cat "$SESSION/wm.log" >&2
  fail "$WM did not start"
}
start_wm
echo "X server $DISPLAY with $WM; working folder $WORK"

# --- windows, clicks, keys -------------------------------------------------------------

# The mapped windows of a process, one per line as "id caption".
windows_of() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
    echo "$w $(caption "$w")"
  done
}

# Sets W to the program's mapped window with exactly that caption.
find_window() {
  local line
  while read -r line; do
    if [[ "${line#* }" == "$1" ]]; then
      W=${line%% *}
      return 0
    fi
  done < <(windows_of "$APP_PID")
  return 1
}

window_shown() { find_window "$1"; }
window_gone() { ! find_window "$1"; }

# Sets W to the program's window with exactly that caption, made the active
# one; waits up to 30 s.
expect_window() {
  poll 30 find_window "$1" ||
    fail "no window captioned \"$1\"; the program's windows: $(windows_of "$APP_PID" | tr '\n' ';')"
  activate "$W"
}

# Waits up to 30 s until no window of the program has that caption.
expect_closed() {
  poll 30 window_gone "$1" || fail "the window \"$1\" is still shown"
}

# Size of a window's client area: sets WIDTH and HEIGHT.
size_of() {
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
}

# Window w is the window manager's active window and has the keyboard focus
# (without a window manager: has the focus).
has_focus() {
  if wm_running; then
    [[ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]] || return 1
  fi
  [[ "$(xdotool getwindowfocus 2>/dev/null)" == "$1" ]]
}

# Makes window w the one that takes the keys, asking again every 2 s, for up
# to 30 s: keys sent before a new window has the focus go elsewhere.
activate() {
  local w=$1 started
  has_focus "$w" && return 0
  started=$(now)
  while (($(now) - started < 30000000000)); do
    if wm_running; then
      xdotool windowactivate "$w" 2>/dev/null || true
    else
      xdotool windowfocus "$w" 2>/dev/null || true
    fi
    poll 2 has_focus "$w" && return 0
  done
  fail "the window $(window_name "$w") does not get the keyboard focus"
}

# Window w and the windows the window manager put around it, up to the root.
window_and_frames() {
  local id=$1 parent
  while [[ -n "$id" ]]; do
    echo -n "$id "
    parent=$(xwininfo -id "$id" -tree 2>/dev/null | sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    [[ -z "$parent" || "$parent" == 0x0 || "$(xwininfo -id "$parent" 2>/dev/null)" == *"(the root window)"* ]] && break
    id=$((parent))
  done
}

# The pointer is at x, y of window w's client area, over w and no other window.
pointer_over() {
  local under
  xdotool mousemove --window "$1" "$2" "$3" 2>/dev/null || return 1
  under=$(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p')
  [[ " $(window_and_frames "$1") " == *" $under "* ]]
}

# A left click at x, y of window w's client area, once w is active and the
# pointer is over it.
click() {
  activate "$1"
  wait_for 10 "the point $2,$3 of the window $(window_name "$1") is not over it" pointer_over "$@"
  xdotool click 1
}

# Keys for window w, once it has the focus: key W KEY...
key() {
  activate "$1"
  shift
  xdotool key --delay 50 "$@"
}

# Text typed into window w, once it has the focus.
type_into() {
  activate "$1"
  xdotool type --delay 60 "$2"
}

# Waits until window w is drawn: two pictures in a row agree and hold text
# (mapped is not drawn: a slow build may still show an empty window). Keeps
# the picture in FILE: wait_drawn W FILE WHAT.
wait_drawn() {
  rm -f "$SESSION/drawn-previous.png"
  wait_for 30 "$3" drawn_twice "$1" "$2"
}
drawn_twice() {
  local previous=$SESSION/drawn-previous.png
  import -window "$1" "$2" 2>/dev/null || return 1
  if [[ $(convert "$2" -format '%k' info: 2>/dev/null) -gt 2 ]] &&
    [[ -f "$previous" ]] && compare -metric AE "$2" "$previous" null: 2>/dev/null; then
    return 0
  fi
  cp "$2" "$previous"
  return 1
}

# Kept for the README.
keep() {
  [[ -n "$SCREENSHOTS" ]] || return 0
  mkdir -p "$SCREENSHOTS"
  import -window "$1" -strip -colors 256 -define png:compression-level=9 "PNG8:$SCREENSHOTS/$2.png"
}


# --- placement, stacking and hints, read from the window manager's side ---------------------

# The frame the window manager put around window w, from where the X server has
# the client area and the borders the window manager announced for it: sets
# FX FY FW FH.
frame_of() {
  local info l=0 r=0 t=0 b=0 extents
  info=$(xwininfo -id "$1" 2>/dev/null) || fail "window $1 is gone"
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/^_NET_FRAME_EXTENTS(CARDINAL) = //p' | tr -d ',')
  [[ -n "$extents" ]] && read -r l r t b <<<"$extents"
  FX=$(($(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info") - l))
  FY=$(($(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info") - t))
  FW=$(($(sed -n 's/^ *Width: *//p' <<<"$info") + l + r))
  FH=$(($(sed -n 's/^ *Height: *//p' <<<"$info") + t + b))
}

# The area windows may use, as the window manager announces it: sets AX AY AW AH.
work_area() {
  local area
  area=$(xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/^_NET_WORKAREA(CARDINAL) = //p' | tr -d ',')
  read -r AX AY AW AH _ <<<"${area:-0 0 1280 1024}"
}

# Where a frame of w x h over the frame ox oy ow oh stands when centred on it
# and kept whole on the work area: sets CX CY.
centred_position() {
  local w=$1 h=$2 ox=$3 oy=$4 ow=$5 oh=$6
  work_area
  CX=$((ox + (ow - 1) / 2 - (w - 1) / 2)) CY=$((oy + (oh - 1) / 2 - (h - 1) / 2))
  ((CX > AX + AW - w)) && CX=$((AX + AW - w))
  ((CX < AX)) && CX=$AX
  ((CY > AY + AH - h)) && CY=$((AY + AH - h))
  ((CY < AY)) && CY=$AY
  return 0
}

# Window w (WHAT) stands whole on the work area, centred over the main
# window's frame within 3 pixels and what its borders differ from the main
# window's (a frame not shown yet is known only by its owner's: openbox gives
# a fixed-size window no resize handle); waits up to 20 s for the window manager.
expect_centred() {
  local w=$1 what=$2 mx my mw mh tx ty
  poll 20 centred "$w" && return 0
  fail "the $what window's frame stands at $FX,$FY (${FW}x$FH), not whole on the work area $AX,$AY ${AW}x$AH at $CX,$CY (within $tx,$ty): centred over the main window's frame at $mx,$my (${mw}x$mh)"
}

centred() {
  local w=$1 mdw mdh dx dy
  frame_of "$MAIN"
  mx=$FX my=$FY mw=$FW mh=$FH
  size_of "$MAIN"
  mdw=$((mw - WIDTH)) mdh=$((mh - HEIGHT))
  frame_of "$w"
  size_of "$w"
  tx=$((3 + (FW - WIDTH - mdw) * (FW - WIDTH - mdw >= 0 ? 1 : -1)))
  ty=$((3 + (FH - HEIGHT - mdh) * (FH - HEIGHT - mdh >= 0 ? 1 : -1)))
  centred_position "$FW" "$FH" "$mx" "$my" "$mw" "$mh"
  dx=$((FX - CX)) dy=$((FY - CY))
  ((dx <= tx && -dx <= tx && dy <= ty && -dy <= ty)) &&
    ((FX >= AX && FY >= AY && FX + FW <= AX + AW && FY + FH <= AY + AH))
}

# The actions the window manager allows on window w, one word each.
allowed_actions() {
  xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | sed -n 's/^_NET_WM_ALLOWED_ACTIONS(ATOM) = //p' |
    tr -d ',' | sed 's/_NET_WM_ACTION_//g'
}

# What the window manager did with window w's hints: under icewm the window
# allows closing only when "close" is given, and never minimising or
# maximising. openbox offers its actions whatever the hints say; the check
# says so instead of failing.
expect_actions() {
  local w=$1 what=$2 close=$3 actions
  actions=" $(allowed_actions "$w") "
  if [[ $WM == openbox ]]; then
    echo "   openbox ignores the hints: the $what window allows$actions"
    return 0
  fi
  [[ "$actions" == *" MINIMIZE "* || "$actions" == *" MAXIMIZE_"* ]] &&
    fail "the $what window may be minimised or maximised:$actions"
  if [[ $close == close ]]; then
    [[ "$actions" == *" CLOSE "* ]] || fail "the $what window may not be closed:$actions"
  else
    [[ "$actions" == *" CLOSE "* ]] && fail "the $what window may be closed:$actions"
  fi
  echo "   $WM: the $what window allows$actions"
}

# The program's windows from bottom to top, as the window manager stacks them.
stacking() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/^.*# //p' | tr -d ',' | tr ' ' '\n' |
    while read -r id; do
      [[ -n "$id" ]] && printf '%d\n' "$id"
    done
}

# --- pixels, read straight from the window ---------------------------------------------------

PAGE="193 223 221"
WHITE="255 255 255"
YELLOW="255 255 128"
GREEN="0 128 0"
PAGE_RGB="rgb(193,223,221)"
GREY_RGB="rgb(160,160,164)"

# The colours of window w at points x1 y1 x2 y2 ..., "r g b" on one line each.
colours() {
  local w=$1 format=""
  shift
  while (($#)); do
    format+="%[fx:round(255*p{$1,$2}.r)] %[fx:round(255*p{$1,$2}.g)] %[fx:round(255*p{$1,$2}.b)]\n"
    shift 2
  done
  convert "x:$w" -format "$format" info:
}

# Colours within 12 of each other in every channel.
near() {
  local -a got want
  read -ra got <<<"$1"
  read -ra want <<<"$2"
  local i d
  for i in 0 1 2; do
    d=$((got[i] - want[i]))
    ((d < 0)) && d=$((-d))
    ((d <= 12)) || return 1
  done
}

# Waits up to 20 s until window w shows, at each point "x y", about the colour
# "r g b" given with it: expect_colours W WHAT "x y" "r g b" ...
expect_colours() {
  local w=$1 what=$2 got=() points=() wants=() xy i
  shift 2
  while (($#)); do
    read -ra xy <<<"$1"
    points+=("${xy[@]}")
    wants+=("$2")
    shift 2
  done
  poll 20 colours_near "$w" && return 0
  for i in "${!wants[@]}"; do
    near "${got[i]:-}" "${wants[i]}" ||
      fail "$what: at ${points[2 * i]},${points[2 * i + 1]} the colour is (${got[i]:-}), not about (${wants[i]})"
  done
}

# The colours of window w at POINTS are about the WANTS, into GOT (of expect_colours).
colours_near() {
  local i
  mapfile -t got < <(colours "$1" "${points[@]}")
  for i in "${!wants[@]}"; do
    near "${got[i]:-}" "${wants[i]}" || return 1
  done
}

# Root-mean-square difference, 0 to 1, between a picture and what window w
# shows after the given operations (crops, scaling) are applied to it.
window_difference() {
  local expected=$1 w=$2
  shift 2
  convert "$expected" \( "x:$w" "$@" \) -metric RMSE -compare -format '%[distortion]' info: 2>/dev/null
}

below() {
  [[ -n "$1" ]] && awk -v a="$1" -v b="$2" 'BEGIN { exit !(a + 0 < b + 0) }'
}

# Window w, so cropped, differs from the picture by less than the limit;
# sets DISTANCE: looks_like LIMIT PICTURE W OPERATIONS...
looks_like() {
  local limit=$1
  shift
  DISTANCE=$(window_difference "$@")
  below "$DISTANCE" "$limit"
}

# ... and by at least the limit.
looks_unlike() {
  local limit=$1
  shift
  DISTANCE=$(window_difference "$@")
  [[ -n "$DISTANCE" ]] && ! below "$DISTANCE" "$limit"
}

# Waits up to 20 s until window w looks like the picture: expect_like WHAT
# LIMIT PICTURE W OPERATIONS...
expect_like() {
  local what=$1
  shift
  DISTANCE=""
  poll 20 looks_like "$@" || fail "$what (RMSE $DISTANCE)"
}

# --- texts as the program draws them ------------------------------------------------------

# Sets PROBE_WINDOW to the window of e2e_textprobe.
probe_window() {
  PROBE_WINDOW=$(windows_of "$PROBE_PID" | head -n 1)
  PROBE_WINDOW=${PROBE_WINDOW%% *}
  [[ -n "$PROBE_WINDOW" ]]
}

# Draws TEXT as KIND with e2e_textprobe and keeps its picture in FILE. The
# same text drawn by the program matches it to the pixel; "Ερώτηση 1" and
# "Ερώτηση 2" differ by an RMSE of about 0.035, hence the limit of 0.01.
reference() {
  local kind=$1 text=$2 file=$3 line=""
  "$TEXTPROBE" "$kind" "$text" >/dev/null 2>&1 &
  PROBE_PID=$!
  poll 30 probe_window || fail "e2e_textprobe shows no window"
  wait_drawn "$PROBE_WINDOW" "$file" "e2e_textprobe does not draw \"$text\""
  kill "$PROBE_PID"
  wait "$PROBE_PID" 2>/dev/null || true
  PROBE_PID=""
}

step "reference texts"
reference message "Πρέπει πρώτα να κάνεις ένα Τεστ!" "$SESSION/message-expected.png"
reference number-line "Ερώτηση 1" "$SESSION/number-1-expected.png"
reference number-line "Ερώτηση 2" "$SESSION/number-2-expected.png"

# --- 1: the main window ------------------------------------------------------------------

step "1: main window"
start_program() {
  (cd "${1:-$WORK}" && exec "$PROGRAM") >"$SESSION/program.log" 2>&1 &
  APP_PID=$!
}
program_ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
start_program
FIRST_PID=$APP_PID
MAIN_TITLE="Αιθεροδρόμος V1.2"
expect_window "$MAIN_TITLE"
MAIN=$W
size_of "$MAIN"
((WIDTH >= 800 && HEIGHT >= 600)) || fail "the main window is ${WIDTH}x$HEIGHT, less than 800x600"
MAIN_H=$HEIGHT MAIN_W=$WIDTH

# Down the left edge: the grey menu bar, the toolbar, then the grey picture
# area again. Where they meet places the menu, the toolbar buttons and the map.
wait_drawn "$MAIN" "$SESSION/main.png" "the main window is not drawn"
read -r TOOLBAR_TOP CENTRAL_TOP <<<"$(convert "$SESSION/main.png" -crop 1x120+0+0 +repage -depth 8 txt:- |
  awk -F'[(,):]+' 'NR > 1 {
    grey = ($4 - 160) ^ 2 + ($5 - 160) ^ 2 + ($6 - 164) ^ 2 < 30
    if (top == "" && !grey) top = $2
    else if (top != "" && grey && bottom == "") bottom = $2
  } END { print top, bottom }')"
[[ -n "$TOOLBAR_TOP" && -n "$CENTRAL_TOP" ]] || fail "no toolbar between the menu bar and the map"
(((CENTRAL_TOP - TOOLBAR_TOP) >= 52)) || fail "the toolbar is $((CENTRAL_TOP - TOOLBAR_TOP)) high"

# The map fills the picture area between the toolbar and the status bar (23
# high) with margins of 2 and 4: map.png scaled down to fit, aspect ratio kept,
# centred on the window's grey. Compared with a tolerance.
MAP_X=2 MAP_Y=$((CENTRAL_TOP + 4))
MAP_W=$((MAIN_W - 4)) MAP_H=$((MAIN_H - 23 - 4 - MAP_Y))
read -r FIT_W FIT_H <<<"$(awk -v w="$MAP_W" -v h="$MAP_H" 'BEGIN {
  s = w / 933; if (h / 956 < s) s = h / 956; if (s > 1) s = 1
  printf "%d %d\n", 933 * s + 0.5, 956 * s + 0.5 }')"
convert "$RESOURCES/map.png" -background "$GREY_RGB" -flatten -resize "${FIT_W}x${FIT_H}!" \
  -gravity center -extent "${MAP_W}x$MAP_H" "$SESSION/map-expected.png"
map_difference=$(convert "$SESSION/map-expected.png" \( "$SESSION/main.png" \
  -crop "${MAP_W}x$MAP_H+$MAP_X+$MAP_Y" +repage \) -metric RMSE -compare -format '%[distortion]' info:)
below "$map_difference" 0.06 ||
  fail "the map on screen is not map.png at ${FIT_W}x$FIT_H (RMSE $map_difference)"
keep "$MAIN" main-window

# Opens the menu "Αρχείο" with a click; sets POPUP to it.
open_menu() {
  click "$MAIN" 20 $((TOOLBAR_TOP / 2))
  wait_for 20 "the menu \"Αρχείο\" does not open" menu_open
}
# Item n of the menu "Αρχείο": test, review, document, about, a separator, exit.
menu() {
  open_menu
  # The keys go to the main window, which hands them to its open menu.
  # shellcheck disable=SC2046
  key "$MAIN" $(downs "$1") Return
}
# The word Down n times.
downs() {
  local i
  for ((i = 0; i < $1; i++)); do echo -n "Down "; done
}
# Item n of the menu "Μελέτη", which follows "Αρχείο": the arrow key steps to
# it, Home to its first item.
study_menu() {
  local file
  open_menu
  file=$POPUP
  key "$MAIN" Right
  wait_for 20 "the menu \"Μελέτη\" does not open" menu_open "$file"
  # shellcheck disable=SC2046
  key "$MAIN" Home $(downs $(($1 - 1))) Return
}
# A pop-up of the program as tall as a menu of three items, not a tooltip,
# and not window $1 when given: sets POPUP to it.
menu_open() {
  local w info
  for w in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
    [[ "$w" == "${1:-}" ]] && continue
    info=$(xwininfo -id "$w" 2>/dev/null) || continue
    [[ "$info" == *"Override Redirect State: yes"* ]] || continue
    (($(sed -n 's/^ *Height: //p' <<<"$info") > 60)) || continue
    POPUP=$w
    return 0
  done
  return 1
}
# Toolbar button n of the commands test, review, document, about: 48 x 48 each.
toolbar() {
  click "$MAIN" $((4 + 48 * $1 + 24)) $((TOOLBAR_TOP + 26))
}

# --- 2: review before any exam ------------------------------------------------------------

step "2: review command before any exam"
menu 2
expect_window "Αιθεροδρόμος"
BOX=$W
size_of "$BOX"
[[ "${WIDTH}x$HEIGHT" == "$(identify -format '%wx%h' "$SESSION/message-expected.png")" ]] ||
  fail "the message box is not the size of one that says \"Πρέπει πρώτα να κάνεις ένα Τεστ!\""
expect_like "the message box does not say \"Πρέπει πρώτα να κάνεις ένα Τεστ!\"" 0.01 \
  "$SESSION/message-expected.png" "$BOX"
key "$BOX" Return
expect_closed "Αιθεροδρόμος"
window_shown "Λανθασμένες Απαντήσεις" && fail "the review window opened without a result file"
[[ -e "$RESULT_FILE" ]] && fail "a result file appeared"

# --- the about window ------------------------------------------------------------------------

step "about window"
toolbar 3
expect_window "Πληροφορίες"
ABOUT=$W
size_of "$ABOUT"
((WIDTH == 495 && HEIGHT == 334)) || fail "the about window is ${WIDTH}x$HEIGHT"
expect_centred "$ABOUT" about
expect_actions "$ABOUT" about close
click "$ABOUT" 249 306
expect_closed "Πληροφορίες"

# --- 3: exam window, help, back ---------------------------------------------------------------

step "3: exam window, help and back"
EXAM_TITLE="Προσομοίωση  εξετάσεων άδειας ραδιοερασιτέχνη."
toolbar 0
expect_window "$EXAM_TITLE"
EXAM=$W
size_of "$EXAM"
((WIDTH == 1024 && HEIGHT >= 668 && HEIGHT <= 768)) || fail "the exam window is ${WIDTH}x$HEIGHT"
EXAM_H=$HEIGHT
exam_state=$(xprop -id "$EXAM" _NET_WM_STATE)
[[ "$exam_state" == *_NET_WM_STATE_MODAL* && "$exam_state" == *_NET_WM_STATE_ABOVE* ]] ||
  fail "the exam window is not modal and above the others: $exam_state"
expect_centred "$EXAM" exam
expect_actions "$EXAM" exam none

# The exam window's controls: design place and size; those anchored to the
# bottom move down by the window's height over the designed 744.
declare -A DESIGN=(
  [btnHelp]="32 251 140 88 bottom" [btnExit]="32 482 140 88 bottom"
  [btnBack]="872 624 140 88 bottom" [btnStartEntry]="872 16 140 88 top"
  [btnStartKat1]="872 200 140 88 top" [btnStartEntryApal]="872 384 140 88 top"
  [btnStartKat1Apal]="872 560 140 88 top" [btnConfirmOn]="749 376 181 111 bottom"
  [btnNext]="752 499 181 111 bottom" [Answer1]="32 207 647 110 bottom"
  [Answer2]="33 327 647 110 bottom" [Answer3]="32 447 647 110 bottom"
  [Answer4]="33 567 647 110 bottom" [ErotisiAA]="7 8 648 25 top"
  [SOSTO]="168 656 656 62 bottom" [Results]="192 40 632 616 both"
)
# Sets X Y CW CH for the control.
control() {
  local -a d
  read -ra d <<<"${DESIGN[$1]}"
  X=${d[0]} Y=${d[1]} CW=${d[2]} CH=${d[3]}
  [[ ${d[4]} == bottom ]] && Y=$((Y + EXAM_H - 744))
  [[ ${d[4]} == both ]] && CH=$((CH + EXAM_H - 744))
  return 0
}
press() {
  control "$1"
  click "$EXAM" $((X + CW / 2)) $((Y + CH / 2))
}

# Picture buttons are drawn at their own size. Their faces, inside the
# bevel and the shadow, are opaque: each place shows its picture's face.
# Puts the faces side by side into faces.png; sets FACES_CUT to the
# operations that cut the same places from the exam window.
button_faces() {
  local name faces=()
  FACES_CUT=(-write mpr:window +delete)
  for name in "$@"; do
    control "$name"
    faces+=(\( "$RESOURCES/exam/$name.png" -crop "$((CW - 20))x$((CH - 20))+10+10" +repage \))
    FACES_CUT+=(\( mpr:window -crop "$((CW - 20))x$((CH - 20))+$((X + 10))+$((Y + 10))" +repage \))
  done
  FACES_CUT+=(+append)
  convert "${faces[@]}" +append "$SESSION/faces.png"
}
buttons_shown() {
  button_faces "$@"
  looks_like 0.03 "$SESSION/faces.png" "$EXAM" "${FACES_CUT[@]}"
}
expect_buttons() {
  local what=$1
  shift
  button_faces "$@"
  expect_like "$what: not all of $* are shown" 0.03 "$SESSION/faces.png" "$EXAM" "${FACES_CUT[@]}"
}
START_BUTTONS=(btnStartEntry btnStartKat1 btnStartEntryApal btnStartKat1Apal btnHelp btnExit)
expect_buttons "start screen" "${START_BUTTONS[@]}"
keep "$EXAM" exam-start

press btnHelp
expect_buttons "help screen" btnBack
# The help picture, stretched to the window: compared at a quarter of its size
# left of the back button.
HELP_H=$((718 + EXAM_H - 744))
convert "$RESOURCES/exam/ImgHelp.png" -resize "1024x$HELP_H!" -crop "860x$HELP_H+2+0" +repage \
  -resize '215x150!' "$SESSION/help-expected.png"
expect_like "the help picture is not shown" 0.06 "$SESSION/help-expected.png" "$EXAM" \
  -crop "860x$HELP_H+0+0" +repage -resize '215x150!'
press btnBack
expect_buttons "start screen after help" "${START_BUTTONS[@]}"

# --- 4: an exam --------------------------------------------------------------------------

step "4: exam"
press btnStartEntry
expect_buttons "exam screen" btnNext

# The answer boxes at points their text does not reach: expect_answers WHAT
# followed by the colours of boxes 1 to 4.
expect_answers() {
  local what=$1 k args=()
  shift
  for k in 1 2 3 4; do
    control "Answer$k"
    args+=("$((X + CW - 12)) $((Y + CH - 12))" "$1")
    shift
  done
  expect_colours "$EXAM" "$what" "${args[@]}"
}
expect_number_line() {
  control ErotisiAA
  expect_like "the number line does not read \"$1\"" 0.01 "$2" "$EXAM" -crop "${CW}x$CH+$X+$Y" +repage
}

expect_number_line "Ερώτηση 1" "$SESSION/number-1-expected.png"
expect_answers "question 1 before any mark" "$WHITE" "$WHITE" "$WHITE" "$WHITE"
press Answer1
expect_answers "question 1, answer 1 clicked" "$YELLOW" "$WHITE" "$WHITE" "$WHITE"
keep "$EXAM" exam-question
press Answer2
expect_answers "question 1, answer 2 clicked after answer 1" "$WHITE" "$YELLOW" "$WHITE" "$WHITE"
press btnConfirmOn
expect_number_line "Ερώτηση 2" "$SESSION/number-2-expected.png"

# Questions 2 to 7 get these marks, confirmed; question 7 is skipped with its
# mark. Each next question shows another number line with no mark.
MARKS=(0 2 3 4 1 2 3 4)
control ErotisiAA
NUMBER_LINE=(-crop "${CW}x$CH+$X+$Y" +repage)
for q in 2 3 4 5 6 7; do
  mark=${MARKS[q]}
  convert "x:$EXAM" "${NUMBER_LINE[@]}" "$SESSION/number-line.png"
  expect_answers "question $q before any mark" "$WHITE" "$WHITE" "$WHITE" "$WHITE"
  press "Answer$mark"
  want=("$WHITE" "$WHITE" "$WHITE" "$WHITE")
  want[mark - 1]=$YELLOW
  expect_answers "question $q, answer $mark clicked" "${want[@]}"
  if ((q < 7)); then press btnConfirmOn; else press btnNext; fi
  wait_for 20 "no next question after question $q" \
    looks_unlike 0.01 "$SESSION/number-line.png" "$EXAM" "${NUMBER_LINE[@]}"
done

key "$EXAM" Escape
expect_buttons "result screen" btnBack
# The verdict line holds text; the grid's rows alternate the page colour and
# silver (seen right of the first chapter's title, the paper's first rows).
control SOSTO
inked() {
  ink=$(convert "x:$EXAM" -crop "${CW}x$CH+$X+$Y" +repage -fuzz 20% -fill white -opaque "$PAGE_RGB" \
    -fill black +opaque white -format '%[fx:round(w*h*(1-mean))]' info:)
  ((ink > 300))
}
poll 20 inked || fail "no verdict line on the result screen ($ink dark pixels)"
control Results
expect_colours "$EXAM" "result grid" "$((X + 40 + 190)) $((Y + 30))" "$PAGE" \
  "$((X + 40 + 190)) $((Y + 50))" "192 192 192"
keep "$EXAM" exam-result

# --- 5: the result file ----------------------------------------------------------------------

step "5: result file"
# Written whole or not at all.
wait_for 20 "no result file $RESULT_FILE" test -f "$RESULT_FILE"
lines=$(wc -l <"$RESULT_FILE")
((lines == 101)) || fail "the result file has $lines lines, not 101"
((lines == $(grep -c $'\r$' "$RESULT_FILE"))) || fail "not every line of the result file ends with CR LF"
cmp -s <(head -n 1 "$RESULT_FILE") <(printf '|Κεφάλαιο|Ερώτηση|Απάντηση|Σωστό|Αποτέλεσμα\r\n') ||
  fail "the title line is \"$(head -n 1 "$RESULT_FILE" | tr -d '\r')\""
# Records: position, quoted chapter title, id, mark, correct answer, verdict;
# the marks are those clicked, 0 after question 7. WRONG keeps "mark correct"
# of every wrong one, in paper order.
WRONG=()
n=0
while IFS='|' read -r position chapter id mark correct verdict; do
  verdict=${verdict%$'\r'}
  n=$((n + 1))
  [[ "$position" == "$n" ]] || fail "result line $n begins with \"$position\""
  expected=0
  ((n <= 7)) && expected=${MARKS[n]}
  [[ "$chapter" == \"*\" && "$id" =~ ^[1-9][0-9]*$ && "$correct" =~ ^[0-4]$ ]] ||
    fail "result line $n is malformed: $position|$chapter|$id|$mark|$correct|$verdict"
  [[ "$mark" == "$expected" ]] || fail "result line $n has the mark $mark, not $expected"
  if [[ "$mark" == "$correct" ]]; then
    [[ "$verdict" == "Σωστό" ]] || fail "result line $n says $verdict for a right answer"
  else
    [[ "$verdict" == "Λάθος" ]] || fail "result line $n says $verdict for a wrong answer"
    WRONG+=("$mark $correct")
  fi
done < <(tail -n +2 "$RESULT_FILE")
echo "   ${#WRONG[@]} of 100 wrong"
((${#WRONG[@]} > 0)) || fail "no wrong answers, yet questions 8 to 100 were left unanswered"

# --- 5b: the same exam in the progress store, read with sqlite3 -------------------------------

step "5b: progress store"
STORE=$WORK/Images/Proodos.db
# A query of the store, waiting up to 5 s for a lock the program holds.
store_query() {
  sqlite3 -cmd '.timeout 5000' "$STORE" "$1" 2>"$SESSION/sqlite3.log" ||
    fail "sqlite3 cannot read the store $STORE: $(cat "$SESSION/sqlite3.log")"
}
# The store holds at least n exams (a busy store is written later).
exams_stored() {
  [[ -f "$STORE" ]] && (($(sqlite3 -cmd '.timeout 2000' "$STORE" "SELECT count(*) FROM exams" 2>/dev/null || echo 0) >= $1))
}
wait_for 30 "the exam is not in the progress store $STORE" exams_stored 1
row=$(store_query "SELECT count(*), exam_type, question_count, ended_by FROM exams")
[[ "$row" == "1|1|100|escape" ]] || fail "the store's exams read \"$row\", not one exam of type 1 ended by Escape"
marks=$(store_query "SELECT group_concat(marked, ' ') FROM (SELECT marked FROM answers WHERE position <= 7 ORDER BY position)")
[[ "$marks" == "${MARKS[*]:1:7}" ]] || fail "the stored marks of questions 1 to 7 are \"$marks\""
clock=$(store_query "SELECT (SELECT sum(seconds) FROM answers) = clock_seconds FROM exams")
[[ "$clock" == 1 ]] || fail "the stored seconds per question do not add up to the exam's clock"
wrong=$(store_query "SELECT count(*) FROM answers WHERE marked <> correct")
((wrong == ${#WRONG[@]})) || fail "the store has $wrong wrong answers, the result file ${#WRONG[@]}"

# --- 6: back, exit, the review window ---------------------------------------------------------

step "6: back, exit, review window"
press btnBack
expect_buttons "start screen after the result" "${START_BUTTONS[@]}"
press btnExit
expect_closed "$EXAM_TITLE"
menu 2
REVIEW_TITLE="Λανθασμένες Απαντήσεις"
expect_window "$REVIEW_TITLE"
REVIEW=$W
size_of "$REVIEW"
((WIDTH == 951 && HEIGHT == 613)) || fail "the review window is ${WIDTH}x$HEIGHT"
expect_centred "$REVIEW" review
expect_actions "$REVIEW" review close

# Row r of the list: the marked answer in yellow, the correct one in green,
# the others white.
expect_review_row() {
  local r=$1 mark correct k want args=()
  read -r mark correct <<<"${WRONG[r]}"
  for k in 1 2 3 4; do
    want=$WHITE
    ((k == mark)) && want=$YELLOW
    ((k == correct)) && want=$GREEN
    args+=("$((7 + 625 - 12)) $((320 + (k - 1) * 72 + 67 - 12))" "$want")
  done
  expect_colours "$REVIEW" "review row $((r + 1)), marked $mark, correct $correct" "${args[@]}"
}
# The list holds the wrong rows in paper order: the first few, one after the
# other with the arrow key, and the last one.
expect_review_row 0
kept=""
for r in 0 1 2 3 4 5 6; do
  if ((r > 0)); then
    key "$REVIEW" Down
    expect_review_row "$r"
  fi
  if [[ -z "$kept" && "${WRONG[r]}" != 0* ]]; then
    keep "$REVIEW" review
    kept=1
  fi
  ((r + 1 < ${#WRONG[@]})) || break
done
key "$REVIEW" ctrl+End
expect_review_row $((${#WRONG[@]} - 1))
[[ -n "$kept" ]] || keep "$REVIEW" review
key "$REVIEW" Escape
expect_closed "$REVIEW_TITLE"

# --- 7: the exit command, and SIGTERM during an exam ---------------------------------------------

step "7: exit command"
menu 5
poll 10 program_ended || fail "the program still runs 10 s after the exit command"
code=0
wait "$APP_PID" || code=$?
APP_PID=""
((code == 0)) || fail "the program ended with exit code $code after the exit command"
compgen -G "$TMPDIR/aitherodromos-$FIRST_PID-*" >/dev/null && fail "its private folder is left behind"

# Starts the program (in folder $1, the working folder unless given) and opens
# the exam window on its start screen.
open_exam_window() {
  start_program "$@"
  expect_window "$MAIN_TITLE"
  MAIN=$W
  toolbar 0
  expect_window "$EXAM_TITLE"
  EXAM=$W
  size_of "$EXAM"
  EXAM_H=$HEIGHT
}

# A program built with the sanitizers ends more slowly (its leak check reads
# the whole heap): up to 2 s on a busy machine of two cores, where the plain
# build takes half a second.
END_LIMIT=2
[[ "$(ldd "$PROGRAM" 2>/dev/null)" == *libasan* ]] && END_LIMIT=10

# Sends the program signal $1 and waits up to END_LIMIT s for it to end; sets CODE to
# its exit code and ENDED_PID to its process id.
end_by_signal() {
  local signalled
  ENDED_PID=$APP_PID
  signalled=$(now)
  kill -"$1" "$ENDED_PID"
  while kill -0 "$ENDED_PID" 2>/dev/null && (($(now) - signalled < END_LIMIT * 1000000000)); do
    sleep 0.02
  done
  kill -0 "$ENDED_PID" 2>/dev/null && fail "the program still runs $END_LIMIT s after SIG$1"
  CODE=0
  wait "$ENDED_PID" || CODE=$?
  APP_PID=""
  echo "   ended $((($(now) - signalled) / 1000000)) ms after SIG$1, exit code $CODE"
}

step "7: SIGTERM during an exam"
cp "$RESULT_FILE" "$SESSION/before.dat"
open_exam_window
expect_buttons "second run, start screen" "${START_BUTTONS[@]}"
press btnStartKat1Apal
expect_number_line "Ερώτηση 1" "$SESSION/number-1-expected.png"
press Answer3
expect_answers "second run, answer 3 clicked" "$WHITE" "$WHITE" "$YELLOW" "$WHITE"
end_by_signal TERM
((CODE == 0)) || fail "the program ended with exit code $CODE after SIGTERM"
compgen -G "$TMPDIR/aitherodromos-$ENDED_PID-*" >/dev/null && fail "its private folder is left behind"
cmp -s "$SESSION/before.dat" "$RESULT_FILE" || fail "the result file changed during the exam ended by SIGTERM"
recorded=$(store_query "SELECT count(*) FROM exams")
((recorded == 1)) || fail "the exam ended by SIGTERM was recorded ($recorded exams in the store)"

# --- every screen of the exam window ended by SIGTERM and SIGKILL, then a new start ---------------

# The sheet is the earlier one byte for byte, or a new one whole: the title
# line, then 50 records of the category-1 paper, every line ending in CR LF.
sheet_whole() {
  cmp -s "$SESSION/before.dat" "$RESULT_FILE" && return 0
  local lines
  lines=$(wc -l <"$RESULT_FILE")
  ((lines == 51 && lines == $(grep -c $'\r$' "$RESULT_FILE"))) &&
    cmp -s <(head -n 1 "$RESULT_FILE") <(printf '|Κεφάλαιο|Ερώτηση|Απάντηση|Σωστό|Αποτέλεσμα\r\n') &&
    [[ "$(tail -n 1 "$RESULT_FILE")" == 50\|* ]]
}

for screen in start help exam result; do
  for signal in TERM KILL; do
    step "$screen screen ended by SIG$signal"
    cp "$RESULT_FILE" "$SESSION/before.dat"
    open_exam_window
    # A start clears what a killed copy left behind.
    [[ -n "${killed_pid:-}" ]] && compgen -G "$TMPDIR/aitherodromos-$killed_pid-*" >/dev/null &&
      fail "the folder of the killed copy $killed_pid is still there after a new start"
    case $screen in
    help)
      press btnHelp
      expect_buttons "help screen" btnBack
      ;;
    exam | result)
      press btnStartKat1Apal
      expect_number_line "Ερώτηση 1" "$SESSION/number-1-expected.png"
      press Answer2
      ;;
    esac
    if [[ $screen == result ]]; then
      key "$EXAM" Escape
      expect_buttons "result screen" btnBack
    fi
    end_by_signal "$signal"
    if [[ $signal == TERM ]]; then
      ((CODE == 0)) || fail "the program ended with exit code $CODE after SIGTERM"
      compgen -G "$TMPDIR/aitherodromos-$ENDED_PID-*" >/dev/null && fail "its private folder is left behind"
      killed_pid=""
    else
      ((CODE == 137)) || fail "the program ended with exit code $CODE after SIGKILL"
      killed_pid=$ENDED_PID
    fi
    sheet_whole || fail "the result sheet is neither the earlier one nor a whole new one"
  done
done

step "a start after the last SIGKILL"
start_program
expect_window "$MAIN_TITLE"
compgen -G "$TMPDIR/aitherodromos-$killed_pid-*" >/dev/null &&
  fail "the folder of the killed copy $killed_pid is still there after a new start"
kill -TERM "$APP_PID"
wait "$APP_PID" || fail "the program ended with exit code $? after SIGTERM"
APP_PID=""

# --- placement after the main window was moved -------------------------------------------------

# Moves the main window and waits until the window manager has moved it.
move_main() {
  local x=$1 y=$2 before
  frame_of "$MAIN"
  before="$FX $FY"
  xdotool windowmove "$MAIN" "$x" "$y"
  poll 20 main_moved_from "$before" || fail "the main window did not move from $before to $x,$y"
}
main_moved_from() {
  frame_of "$MAIN"
  [[ "$FX $FY" != "$1" ]]
}

step "placement after moving the main window"
start_program
expect_window "$MAIN_TITLE"
MAIN=$W
move_main 40 30
# Opened as soon as the window system has the main window in its new place.
toolbar 3
expect_window "Πληροφορίες"
ABOUT=$W
expect_centred "$ABOUT" "about (main window moved to the top left)"
click "$ABOUT" 249 306
expect_closed "Πληροφορίες"
move_main 700 560
menu 2
expect_window "$REVIEW_TITLE"
REVIEW=$W
expect_centred "$REVIEW" "review (main window moved partly off the screen)"
key "$REVIEW" Escape
expect_closed "$REVIEW_TITLE"
move_main 150 120
toolbar 0
expect_window "$EXAM_TITLE"
EXAM=$W
expect_centred "$EXAM" "exam (main window moved)"
press btnExit
expect_closed "$EXAM_TITLE"
end_by_signal TERM

# --- the window manager starts after the program ------------------------------------------------

step "window manager started after the program"
kill "$WM_PID"
wait "$WM_PID" 2>/dev/null || true
WM_PID=""
wm_gone() { ! wm_running; }
wait_for 20 "$WM still announces itself after it ended" wm_gone
start_program
expect_window "$MAIN_TITLE"
MAIN=$W
start_wm
# The window manager frames the main window and may move it; the exam and
# review windows open at once.
toolbar 0
expect_window "$EXAM_TITLE"
EXAM=$W
expect_centred "$EXAM" "exam (window manager started after the program)"
import -window root "$ARTIFACTS/late-window-manager.png" 2>/dev/null || true
press btnExit
expect_closed "$EXAM_TITLE"
menu 2
expect_window "$REVIEW_TITLE"
REVIEW=$W
expect_centred "$REVIEW" "review (window manager started after the program)"
key "$REVIEW" Escape
expect_closed "$REVIEW_TITLE"
end_by_signal TERM

# --- an error report during an exam --------------------------------------------------------------

step "error report during an exam"
# A working folder whose question pictures are missing: the first question
# with a picture reports the error.
BARE="$SESSION/Χωρίς εικόνες"
mkdir -p "$BARE"
cp -r "$WORK/Images" "$BARE/Images"
rm -f "$BARE"/Images/*.jpg
open_exam_window "$BARE"
# Sets REPORT to the program's error report, shown or not yet: it is made
# before the exam window draws the question whose picture failed.
report_made() {
  local w
  REPORT=""
  for w in $(xdotool search --pid "$APP_PID" 2>/dev/null); do
    [[ "$(caption "$w")" == "Αιθεροδρόμος" ]] && REPORT=$w && return 0
  done
  return 1
}
report_shown() { [[ $'\n'"$(windows_of "$APP_PID")" == *$'\n'"$REPORT "* ]]; }
close_report() {
  wait_for 30 "the error report is made but not shown" report_shown
  key "$REPORT" Return
  expect_closed "Αιθεροδρόμος"
}
# After a click on the exam window's button: a report, or a question with
# another number line than number-line.png.
next_or_report() {
  report_made || looks_unlike 0.01 "$SESSION/number-line.png" "$EXAM" "${NUMBER_LINE[@]}"
}
exam_or_report() { report_made || buttons_shown btnNext; }
# A report at the first question leaves the start screen as it was (no exam
# begins); a new paper is drawn until a report comes during an exam.
for _ in $(seq 5); do
  press btnStartKat1
  wait_for 30 "neither the exam screen nor an error report after the start" exam_or_report
  if [[ -n "$REPORT" ]]; then
    close_report
    expect_buttons "start screen after a report at the first question" "${START_BUTTONS[@]}"
    REPORT=""
    continue
  fi
  for _ in $(seq 60); do
    convert "x:$EXAM" "${NUMBER_LINE[@]}" "$SESSION/number-line.png"
    press btnNext
    wait_for 30 "neither the next question nor an error report after \"next\"" next_or_report
    # Drawn after the report was made, if there is one.
    report_made && break 2
  done
done
[[ -n "$REPORT" ]] || fail "no error report within 60 questions without their pictures"
wait_for 30 "the error report is made but not shown" report_shown
transient=$(xprop -id "$REPORT" WM_TRANSIENT_FOR | sed -n 's/^.*window id # //p')
[[ -n "$transient" && $((transient)) == "$EXAM" ]] ||
  fail "the report is transient for ${transient:-no window}, not for the exam window $(printf '0x%x' "$EXAM")"
# Main window, exam window, report from bottom to top, once the window manager
# has stacked them.
stacked() {
  order=$(stacking | grep -nxE "$MAIN|$EXAM|$REPORT" | tr '\n' ' ')
  main_at=$(stacking | grep -nx "$MAIN" | cut -d: -f1)
  exam_at=$(stacking | grep -nx "$EXAM" | cut -d: -f1)
  report_at=$(stacking | grep -nx "$REPORT" | cut -d: -f1)
  [[ -n "$main_at" && -n "$exam_at" && -n "$report_at" ]] && ((main_at < exam_at && exam_at < report_at))
}
poll 20 stacked ||
  fail "the report is not in front of the exam window in front of the main window: positions $order(main $MAIN, exam $EXAM, report $REPORT)"
echo "   $WM stacks (bottom to top): main $main_at, exam $exam_at, report $report_at"
# Kept to look at: the whole screen with the report over the exam window.
import -window root "$ARTIFACTS/report-during-exam.png" 2>/dev/null || true
# The report takes the clicks at its middle.
frame_of "$REPORT"
xdotool mousemove $((FX + FW / 2)) $((FY + FH / 2))
report_under_pointer() {
  under=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
  [[ " $(window_and_frames "$REPORT") " == *" $under "* ]]
}
poll 20 report_under_pointer || fail "the window under the report's middle is $under ($(xwininfo -id "$under" 2>/dev/null |
  sed -n 's/^xwininfo: Window id: //p')), not the report $REPORT"
close_report
# The exam goes on: the question shown once the report is gone is followed by
# another one (closing any further report).
expect_buttons "exam screen after the report" btnNext
convert "x:$EXAM" "${NUMBER_LINE[@]}" "$SESSION/number-line.png"
advanced=""
for _ in $(seq 5); do
  press btnNext
  wait_for 30 "neither the next question nor an error report after \"next\"" next_or_report
  [[ -n "$REPORT" ]] && close_report
  if looks_unlike 0.01 "$SESSION/number-line.png" "$EXAM" "${NUMBER_LINE[@]}"; then
    advanced=1
    break
  fi
done
[[ -n "$advanced" ]] || fail "the exam does not go on after the report was closed"
window_shown "$EXAM_TITLE" || fail "the exam window closed with the report"
end_by_signal TERM

# --- study: ten questions of chapter 2 with the keys only, the search, a paper as PDF -----------

step "study: practice of chapter 2 with the keys, then the search, then a paper saved as PDF"
start_program
expect_window "$MAIN_TITLE"
MAIN=$W
practised() {
  sqlite3 -cmd '.timeout 2000' "$STORE" "SELECT count(*) FROM practice_answers p JOIN questions q ON q.id = p.question_id WHERE q.chapter = 2" 2>/dev/null || echo 0
}
practised_since() { (($(practised) - before >= $1)); }
before=$(practised)
# "Εξάσκηση…" is the third item of "Μελέτη".
study_menu 3
expect_window "Εξάσκηση"
PRACTICE=$W
expect_centred "$PRACTICE" practice
# The chooser: the whole bank, only chapter 2 checked, all questions, ten of
# them; the window takes its keys in order, the round's after the start.
key "$PRACTICE" Tab space Down Down space Down space Tab Tab Tab space
# Judged at once: the correct answer green as in the review window (the word
# beside it is checked offscreen).
judged() {
  green=$(convert "x:$PRACTICE" -alpha off -depth 8 -format %c histogram:info:- |
    awk '{ line = $0; gsub(/ /, "", line) } line ~ /\(0,128,0\)/ { sub(":", "", $1); n += $1 }
      END { print n + 0 }')
  ((green > 2000))
}
for i in $(seq 10); do
  key "$PRACTICE" 1 Return
  if ((i == 1)); then
    poll 20 judged || fail "no answer turned green when the first answer was judged ($green pixels)"
    keep "$PRACTICE" practice-verdict
  fi
  key "$PRACTICE" Return
done
# Written as each answer is judged, or later when the store was busy.
poll 30 practised_since 10 || true
after=$(practised)
((after - before == 10)) || fail "$((after - before)) practice answers of chapter 2 in the store, not 10"
key "$PRACTICE" Escape
expect_closed "Εξάσκηση"
window_shown "$MAIN_TITLE" || fail "the main window closed with the practice window"

# "Αναζήτηση…" is the fourth item of "Μελέτη"; "κεραια" typed without accents.
study_menu 4
expect_window "Αναζήτηση"
SEARCH=$W
expect_centred "$SEARCH" search
wait_drawn "$SEARCH" "$SESSION/search-empty.png" "the search window is not drawn"
type_into "$SEARCH" "κεραια"
# The demo bank has many questions about the antenna: the list and the first
# question fill the window (what they say is checked offscreen).
poll 20 looks_unlike 0.02 "$SESSION/search-empty.png" "$SEARCH" ||
  fail "the search window shows nothing after \"κεραια\" was typed"
if [[ -n "$SCREENSHOTS" ]]; then
  wait_drawn "$SEARCH" "$SESSION/search.png" "the search window is not drawn after \"κεραια\" was typed"
  keep "$SEARCH" search
fi
key "$SEARCH" Escape
expect_closed "Αναζήτηση"

# "Εκτύπωση…" is the fifth item of "Μελέτη": the practice paper, its first
# document, saved as PDF through the file dialog (Alt+P), the path typed in.
study_menu 5
expect_window "Εκτύπωση"
PRINT=$W
expect_centred "$PRINT" print
wait_drawn "$PRINT" "$SESSION/print.png" "the print window is not drawn"
keep "$PRINT" print-window
# Greek letters without accents: the keyboard has a key for each, while an
# accented letter is lent a spare key that a busy program may read too late.
PAPER_PDF="$SESSION/Φυλλο εξασκησης.pdf"
key "$PRINT" alt+p
expect_window "Αποθήκευση PDF"
SAVE=$W
key "$SAVE" ctrl+a
type_into "$SAVE" "$PAPER_PDF"
key "$SAVE" Return
expect_closed "Αποθήκευση PDF"
# Written to a temporary file and renamed: once there, it is whole.
wait_for 30 "no PDF at $PAPER_PDF after the file dialog" test -f "$PAPER_PDF"
paper_text=$(pdftotext -layout "$PAPER_PDF" - 2>"$SESSION/pdftotext.log") ||
  fail "pdftotext cannot read the saved paper: $(cat "$SESSION/pdftotext.log")"
[[ "$paper_text" == *"Αιθεροδρόμος"* && "$paper_text" == *"Φύλλο εξάσκησης αρ. "* ]] ||
  fail "the saved paper has not the header with the program's name and the paper's title"
[[ "$paper_text" == *"Σελίδα 1 από "* ]] || fail "the saved paper's first page is not numbered"
key "$PRINT" Escape
expect_closed "Εκτύπωση"
end_by_signal TERM

# --- Η πρόοδός μου: opened from the menu "Μελέτη" after an exam ---------------------------------

step "progress and readiness windows from the menu Μελέτη"
# The working folder's store holds the exam of step 4 and the practice above.
start_program
expect_window "$MAIN_TITLE"
MAIN=$W
# "Η πρόοδός μου" is the second item of "Μελέτη".
study_menu 2
PROGRESS_TITLE="Η πρόοδός μου"
expect_window "$PROGRESS_TITLE"
PROGRESS=$W
expect_centred "$PROGRESS" progress
[[ "$(xprop -id "$PROGRESS" WM_TRANSIENT_FOR 2>/dev/null)" == *"window id"* ]] ||
  fail "the progress window is not transient for the main window"
wait_drawn "$PROGRESS" "$SESSION/progress.png" "the progress window is not drawn"
keep "$PROGRESS" progress-window
key "$PROGRESS" Escape
expect_closed "$PROGRESS_TITLE"
# "Ετοιμότητα…" is the first item of "Μελέτη": after the exam and the practice
# it shows, centred over the main window, and Escape closes it.
study_menu 1
READINESS_TITLE="Ετοιμότητα"
expect_window "$READINESS_TITLE"
READINESS=$W
expect_centred "$READINESS" readiness
[[ "$(xprop -id "$READINESS" WM_TRANSIENT_FOR 2>/dev/null)" == *"window id"* ]] ||
  fail "the readiness window is not transient for the main window"
wait_drawn "$READINESS" "$SESSION/readiness.png" "the readiness window is not drawn"
keep "$READINESS" readiness
key "$READINESS" Escape
expect_closed "$READINESS_TITLE"
menu 5
poll 10 program_ended || fail "the program still runs 10 s after the exit command"
wait "$APP_PID" || fail "the program ended with exit code $? after the progress window"
APP_PID=""

step "passed"
