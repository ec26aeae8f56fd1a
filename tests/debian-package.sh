#!/usr/bin/env bash
# The Debian package as a player gets it: the files it holds, its control fields, a stripped and
# hardened program; then, unpacked into a folder made read-only and started from there as a
# player who is not root ("nobody" when the tests run as root, with a home folder of its own) on
# a private Xvfb, a game won keeps its score in that player's ~/.local/share/kuromine/kuromine.ini,
# whose folder it makes, and nothing changes beside the program; with a folder in that file's
# place, the refusal names the file. The installed program's window is left in <screenshot>.
# Usage: debian-package.sh <kuromine_<version>_<arch>.deb> <screenshot.png>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tools/xvfb.sh
source "$here/../tools/xvfb.sh"
# shellcheck source=checks.sh
source "$here/checks.sh"
report_failures

deb=$(realpath "$1")
screenshot=$2
work=$(mktemp -d)
cleanup() {
    stop_xvfb
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

root="$work/root"
dpkg-deb -x "$deb" "$root"
id=org.kuromine.Kuromine
expect_lines "$(basename "$deb") holds" "$(files "$root")" "$(printf '%s\n' usr/games/kuromine \
    usr/share/applications/kuromine.desktop \
    usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/kuromine.png \
    "usr/share/metainfo/$id.metainfo.xml" \
    usr/share/man/man6/kuromine.6.gz usr/share/lintian/overrides/kuromine \
    usr/share/doc/kuromine/{README.md.gz,changelog.Debian.gz,copyright})"
echo "$(basename "$deb"): $(files "$root" | wc -l) files, as expected ($(stat -c %s "$deb") bytes)"

# What dpkg-shlibdeps finds, and what the program needs that no library says: the X platform
# plugin and the font it asks for.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Section)" = games ] || fail "section $(field Section)"
depends=$(field Depends)
names=$(sed -e 's/ *([^)]*)//g' -e 's/, */\n/g' <<<"$depends")
for needed in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6 qt6-qpa-plugins \
    fonts-ipafont-gothic; do
    grep -Fqx "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
done
[ "$(field Recommends)" = fonts-motoya-l-maruberi ] || fail "Recommends: $(field Recommends)"
echo "Depends: $depends"

program="$root/usr/games/kuromine"
elf=$(readelf -hlSd --wide "$program")
grep -q 'Type: *DYN' <<<"$elf" || fail "the program is not position-independent"
grep -q 'GNU_RELRO' <<<"$elf" || fail "no read-only relocations"
grep -qE 'FLAGS.*BIND_NOW' <<<"$elf" || fail "symbols are not bound at start-up"
! grep -qE '\] \.(symtab|debug_info) ' <<<"$elf" || fail "the program is not stripped"
echo "the program is stripped, position-independent, with read-only relocations bound at start"

# The unpacked tree, read-only; the player, not root, with a home of its own and nothing in it.
chmod -R a-w "$root"
chmod 755 "$work"
home="$work/home"
mkdir -m 700 "$home" "$work/runtime"
player=()
if [ "$(id -u)" -eq 0 ]; then
    chown nobody:"$(id -gn nobody)" "$home" "$work/runtime"
    player=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups --)
fi
# The player's script goes with it: the player may not read the clone (in root's home, say).
mkdir "$work/tests"
cp "$here/play.py" "$here/solver.py" "$here/waiting.py" "$work/tests/"
listing() { find "$root" -printf '%P %y %m %s %T@\n' | sort; }
before=$(listing)
settings="$home/.local/share/kuromine/kuromine.ini"

start_xvfb
# play [screenshot]: a game to its win in a session of the player's own, whose bus does not hold
# the display; the player's record of it in $work/played.
play() {
    local shot=${1:-}
    "${player[@]}" env -i HOME="$home" XDG_RUNTIME_DIR="$work/runtime" PATH=/usr/bin:/bin \
        LANG=C.UTF-8 dbus-run-session -- env DISPLAY="$DISPLAY" \
        /usr/bin/python3 "$work/tests/play.py" --start "$program" ${shot:+"$shot"} \
        >"$work/played" 2> >(grep -vE "^dbus-daemon|fd limit" >&2) ||
        fail "$(cat "$work/played")"
    grep -v "^SpiRegistry daemon" "$work/played" | sed 's/^/    /'
}

play "$home/main.png"
cp "$home/main.png" "$screenshot"
guesses=$(sed -n 's/^guesses //p' "$work/played")
expect_score "$settings" "$guesses" "$home"
[ ${#player[@]} -eq 0 ] || [ "$(stat -c %U "$settings")" = nobody ] ||
    fail "kuromine.ini belongs to $(stat -c %U "$settings"), not to the player"
[ "$(listing)" = "$before" ] || fail "the unpacked tree changed:"$'\n'"$(diff <(echo "$before") <(listing))"
echo "a win in $guesses written to ~/.local/share/kuromine/kuromine.ini; nothing beside the program"

rm "$settings"
mkdir "$settings" # nothing can replace a folder
[ ${#player[@]} -eq 0 ] || chown nobody "$settings"
play
expect_refused "$work/played" "$settings"
