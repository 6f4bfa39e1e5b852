#!/usr/bin/env bash
# Checks an installed tree as the desktop, systemd and a user meet it:
#   installed_check.sh ROOT PREFIX WORK
# ROOT is the file system root the installation went to ("" for `cmake --install --prefix`, the
# throwaway root of a package installed with dpkg --root), PREFIX the prefix the installed files
# name (/usr for the package), WORK an empty folder for the check's own files.
set -euo pipefail
root=$1
prefix=$2
work=$3
tree=$root$prefix
programs=(tavlero-table tavlero-lobby tavlero-server tavlero-bot tavlero-pdn tavlero-perft tavlero-engine)
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "-- $*"; }

# A user of our own: every folder the programs and the desktop tools read or write is in WORK.
home=$work/home
mkdir -p "$home" "$work/xdg-config" "$work/runtime"
chmod 700 "$work/runtime"
export HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache
export XDG_DATA_DIRS=$tree/share XDG_CONFIG_DIRS=$work/xdg-config XDG_RUNTIME_DIR=$work/runtime
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID

step "layout"
for f in lib/tavlero/tavlero-table lib/tavlero/modules/tavlero-connection.so lib/tavlero/tavlero-lobby \
    lib/tavlero/skin/image/1024/config100.ini lib/tavlero/skin/image/800/config64.ini \
    share/applications/tavlero-table.desktop \
    share/mime/packages/tavlero-dra.xml share/mime/packages/tavlero-pdn.xml \
    share/dbus-1/services/org.tavlero.StartGame.service \
    share/metainfo/org.tavlero.table.metainfo.xml share/doc/tavlero/copyright share/tavlero/endgame-10x10.tbl \
    share/tavlero/endgame-8x8.tbl; do
    [[ -e "$tree/$f" ]] || fail "missing $tree/$f"
done
for program in "${programs[@]}"; do
    [[ -x "$tree/bin/$program" ]] || fail "missing $tree/bin/$program"
    [[ "$("$tree/bin/$program" --version)" == "$program "* ]] || fail "$program --version"
    page=$tree/share/man/man1/$program.1.gz
    [[ -f "$page" ]] || fail "no man page for $program"
    warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null || true)
    [[ -z "$warnings" ]] || fail "man page of $program: $warnings"
    # The page is made from --help: every option the program names is on it.
    text=$(MANWIDTH=200 LC_ALL=C.UTF-8 man -E UTF-8 -l "$page" 2>/dev/null)
    for option in $(QT_QPA_PLATFORM=offscreen "$tree/bin/$program" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
        grep -q -- "$option" <<<"$text" || fail "man page of $program lacks $option"
    done
done
# The table and the lobby are reached through links, and find their program folder behind them.
[[ -L "$tree/bin/tavlero-table" && "$(readlink -f "$tree/bin/tavlero-table")" == "$tree/lib/tavlero/tavlero-table" ]] ||
    fail "bin/tavlero-table is not a link to lib/tavlero/tavlero-table"
for size in 16 22 24 32 48 64 128 256 512; do
    for icon in apps/tavlero-table mimetypes/application-x-dra; do
        png=$tree/share/icons/hicolor/${size}x${size}/$icon.png
        [[ -f "$png" ]] || fail "missing $png"
        # The PNG signature, then the width and height of the header chunk.
        header=$(od -An -tx1 -N24 "$png" | tr -d ' \n')
        [[ "${header:0:16}" == 89504e470d0a1a0a ]] || fail "$png is no PNG"
        [[ $((16#${header:32:8})) == "$size" && $((16#${header:40:8})) == "$size" ]] || fail "$png is not ${size}x$size"
    done
done

step "desktop entry, metainfo, bus service, unit"
desktop-file-validate "$tree/share/applications/tavlero-table.desktop"
grep -qx "Exec=$prefix/bin/tavlero-table %f" "$tree/share/applications/tavlero-table.desktop" || fail "desktop entry Exec"
appstreamcli validate --no-net "$tree/share/metainfo/org.tavlero.table.metainfo.xml"
grep -qx "Exec=$prefix/lib/tavlero/tavlero-table -Embedding" "$tree/share/dbus-1/services/org.tavlero.StartGame.service" ||
    fail "bus service Exec"
unit=""
for candidate in "$tree/lib/systemd/system/tavlero-server.service" "$root/lib/systemd/system/tavlero-server.service"; do
    [[ -f "$candidate" ]] && unit=$candidate && break
done
[[ -n "$unit" ]] || fail "no tavlero-server.service"
grep -q "^ExecStart=$prefix/bin/tavlero-server --listen 127.0.0.1:" "$unit" || fail "unit ExecStart"
for setting in DynamicUser=yes StateDirectory=tavlero-server Restart=on-failure; do
    grep -qx "$setting" "$unit" || fail "unit lacks $setting"
done
# The unit's man page is looked up, and its program must exist where it says: in a throwaway root
# (which has no systemd of its own to check against) the copy checked names the program there.
checked_unit=$work/unit/tavlero-server.service
mkdir -p "$work/unit"
sed "s|=$prefix/bin/|=$tree/bin/|" "$unit" >"$checked_unit"
MANPATH=$tree/share/man systemd-analyze verify "$checked_unit"

step "the unit's command starts the server with its database in the state folder"
state=$work/state
mkdir -p "$state/tavlero-server"
exec_start=$(sed -n 's/^ExecStart=//p' "$checked_unit")
# The service's state root for %S, and a free port instead of the fixed one.
read -r -a command <<<"$(sed -e "s|%S|$state|g" -e 's|127\.0\.0\.1:[0-9]*|127.0.0.1:0|' <<<"$exec_start")"
"${command[@]}" >"$work/server.out" 2>"$work/server.err" &
server=$!
for _ in $(seq 1 300); do
    grep -q "^listening on 127.0.0.1:" "$work/server.out" && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
done
kill "$server" 2>/dev/null || true
wait "$server" 2>/dev/null || true
grep -q "^listening on 127.0.0.1:" "$work/server.out" || { cat "$work/server.err" >&2; fail "the unit's command did not serve"; }
[[ -s "$state/tavlero-server/server.sqlite" ]] || fail "no database in the state folder"

step "the menu entry starts the local game against the bot"
entry=$tree/share/applications/tavlero.desktop
desktop-file-validate "$entry"
grep -qx "Exec=$prefix/bin/tavlero-play" "$entry" || fail "the menu entry's Exec"
grep -q "^NoDisplay" "$entry" && fail "the menu entry is hidden"
[[ -x "$tree/bin/tavlero-play" ]] || fail "missing $tree/bin/tavlero-play"
if [[ -z "$root" ]]; then
    # The launcher with the installed programs, two bots playing where no window can open: the game
    # ends with both players' totals, kept in the user's data folder.
    TAVLERO_DEMO_BOTS=1 TAVLERO_DEMO_MOVE_DELAY_MS=0 timeout 120 "$tree/bin/tavlero-play" >"$work/play.out" 2>&1 ||
        fail "tavlero-play: $(tail -5 "$work/play.out")"
    grep -q "^result: " "$work/play.out" || fail "tavlero-play played no game: $(tail -5 "$work/play.out")"
    [[ -s "$XDG_DATA_HOME/tavlero/demo-bots.db" ]] || fail "the local game kept no database in the data folder"
else
    echo "(the package's launcher names /usr: run only where the package is installed there)"
fi

step "record type and default application"
# What the package's triggers do after dpkg has installed it.
update-mime-database "$tree/share/mime"
update-desktop-database "$tree/share/applications"
grep -q '^50:application/x-dra:\*\.dra$' "$tree/share/mime/globs2" || fail "*.dra is not application/x-dra"
grep -q '^50:application/x-draughts-pdn:\*\.pdn$' "$tree/share/mime/globs2" || fail "*.pdn is not application/x-draughts-pdn"
default=$(xdg-mime query default application/x-dra)
[[ "$default" == tavlero-table.desktop ]] || fail "xdg-mime names '$default' for application/x-dra"

step "a call to the table's bus name starts the installed table"
if [[ -z "$root" ]]; then
    # A session bus of our own reads the service files of XDG_DATA_DIRS; the call starts a table with
    # -Embedding, which answers it.
    reply=$(QT_QPA_PLATFORM=offscreen timeout 120 dbus-run-session -- dbus-send --session --print-reply \
        --dest=org.tavlero.StartGame /StartGame org.tavlero.IStartGame.SetSeatNum int16:2 2>"$work/bus.err") ||
        fail "the bus did not start the table: $(cat "$work/bus.err")"
    [[ "$reply" == "method return"* ]] || fail "the started table did not answer: $reply"
else
    echo "(the package's bus service names /usr: started only where the package is installed there)"
fi

step "the installed table registers itself for the user"
QT_QPA_PLATFORM=offscreen "$tree/bin/tavlero-table" /RegServer || fail "tavlero-table /RegServer"
grep -qx "Exec=$tree/lib/tavlero/tavlero-table %f" "$XDG_DATA_HOME/applications/tavlero-table.desktop" ||
    fail "the user's desktop entry does not name the installed table"
grep -qx "Exec=$tree/lib/tavlero/tavlero-table -Embedding" "$XDG_DATA_HOME/dbus-1/services/org.tavlero.StartGame.service" ||
    fail "the user's bus service does not name the installed table"
default=$(xdg-mime query default application/x-dra)
[[ "$default" == tavlero-table.desktop ]] || fail "after /RegServer xdg-mime names '$default'"

step "the installed table opens a record"
strace -qq -e trace=none true || fail "strace cannot trace here, and the check below needs it"
"$tree/bin/tavlero-pdn" import /dev/stdin "$work/game.dra" <<<'[GameType "20"]
1. 32-28 18-23 2. 37-32 12-18 *'
# As a lobby's installation does, the lobby stand-in records its folder when it starts (and ends here
# for want of a session bus).
echo "subtype = 1" >"$work/table.txt"
DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus "$tree/bin/tavlero-lobby" "$work/table.txt" 2>/dev/null || true
grep -q "AppPath=$tree/lib/tavlero\$" "$home/.config/tavlero/registry.ini" || fail "the lobby did not record its folder"
# The table reads the record, then sets up its window with the skin of the record's board from the
# installed program folder; both show in the files it opens.
trace=$work/trace
# A review needs no session bus; without one nothing outlives the table.
DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus QT_QPA_PLATFORM=offscreen \
    strace -f -qq -e trace=openat -o "$trace" "$tree/bin/tavlero-table" "$work/game.dra" >"$work/table.log" 2>&1 &
tracer=$!
opened=""
for _ in $(seq 1 600); do
    if grep -q "\"$tree/lib/tavlero/skin/image/[0-9]*/config100.ini\", O_RDONLY[^)]*) = [0-9]" "$trace" 2>/dev/null; then
        opened=yes
        break
    fi
    kill -0 "$tracer" 2>/dev/null || break
    sleep 0.1
done
# The traced table is the first process of the trace; strace ends with it.
table=$(head -n 1 "$trace" 2>/dev/null | cut -d' ' -f1)
[[ "$table" =~ ^[0-9]+$ ]] && kill "$table" 2>/dev/null || true
wait "$tracer" 2>/dev/null || true
grep -q "\"$work/game.dra\", O_RDONLY[^)]*) = [0-9]" "$trace" || fail "the table did not read the record"
[[ -n "$opened" ]] || {
    cat "$work/table.log" >&2
    fail "the table did not set up a 10x10 board with the installed skin"
}
echo "-- all checks passed"
