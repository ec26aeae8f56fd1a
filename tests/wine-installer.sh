#!/usr/bin/env bash
# The Windows installer as a player meets it, in a new Wine prefix on a private Xvfb (both in
# <state dir>, ended by wine.sh stop): its tables read back with msiinfo; installed quietly for
# all users, it puts exactly the ZIP's files into Program Files\Kuromine, one shortcut クロミネ
# in the Start menu pointing at the installed program with the program's icon, and an entry in
# the list of installed programs. The program started as the shortcut says shows its window and,
# played to a win, keeps the score in the player's %APPDATA%\kuromine\kuromine.ini and writes
# nothing beside itself. Uninstalled quietly, the program's folder, the shortcut, its icon and
# the entry are gone, and of the files named after the game only the score is still there. A
# screenshot of the installed game is left in <state dir>/installed.png.
# Usage: wine-installer.sh <kuromine-<version>-win64.msi> <kuromine-<version>-win64.zip>
#                          <version> <state dir>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wine.sh
source "$here/wine.sh"
# shellcheck source=checks.sh
source "$here/checks.sh"
report_failures

msi=$(realpath "$1")
zip=$(realpath "$2")
version=$3
state=$(realpath -m "$4") # Wine wants an absolute prefix
name=クロミネ
publisher="The Kuromine developers"
work=$(mktemp -d)
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    "$here/wine.sh" stop "$state" >/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

step "the tables, read back"
# table <name>: its rows as msiinfo exports them, without the three header lines (binary cells
# go to files in a folder named after the table, in the current folder).
table() { (cd "$work" && msiinfo export "$msi" "$1") | tr -d '\r' | tail -n +4; }
# has_row <table> <row start>: a row of the table begins with these cells.
has_row() {
    local row
    while IFS= read -r row; do
        if [ "$row" = "$2" ] || [[ $row == "$2"$'\t'* ]]; then
            echo "   $1: ${row//$'\t'/ | }"
            return 0
        fi
    done < <(table "$1")
    fail "no row '${2//$'\t'/ | }' in $1; it holds:"$'\n'"$(table "$1")"
}
[ "$(msiinfo export "$msi" _ForceCodepage | tr -d '\r\0' | tail -n 1)" = $'932\t_ForceCodepage' ] ||
    fail "the database is not in code page 932"
has_row Property $'ProductName\t'"$name"
has_row Property $'ProductVersion\t'"$version"
has_row Property $'Manufacturer\t'"$publisher"
has_row Property $'ALLUSERS\t1'
has_row Property $'ARPPRODUCTICON\tkuromine.ico'
upgrade_code=$(table Property | sed -n 's/^UpgradeCode\t//p')
[[ $upgrade_code =~ ^\{[0-9A-F-]{36}\}$ ]] || fail "no upgrade code: '$upgrade_code'"
has_row Upgrade "$upgrade_code"$'\t\t'"$version"
has_row InstallExecuteSequence $'RemoveExistingProducts'
has_row Directory $'INSTALLDIR\tProgramFiles64Folder\tKuromine'
has_row Shortcut $'StartMenu\tProgramMenuFolder\t'"$name"$'\tkuromine.exe\t[#kuromine.exe]'
has_row Icon $'kuromine.ico'

step "installed quietly in a new prefix"
rm -rf "$state/prefix"
"$here/wine.sh" start "$state" | sed 's/^/   /'
unset KUROMINE_WINE_DLLS # nothing found but what the installer put there
wine_environment "$state"
touch "$work/before"
status=0
timeout "$(time_limit 300)" wine msiexec /i "$(windows_path "$msi")" /qn \
    /l*v "$(windows_path "$state/install.log")" || status=$?
# The log is in the prefix's code page.
log() { iconv -f CP932 -t UTF-8 "$state/$1.log" | tr -d '\r'; }
[ "$status" -eq 0 ] || fail "msiexec /i ended with $status:"$'\n'"$(log install | tail -n 40)"
logged() { log install | sed -n "s/^Property(S): $1 = //p" | tail -n 1; }
[ "$(logged ALLUSERS)" = 1 ] || fail "not installed for all users: ALLUSERS=$(logged ALLUSERS)"
installdir=$(logged INSTALLDIR)
# shellcheck disable=SC1003 # a Windows path, its backslashes as they are
[ "$installdir" = 'C:\Program Files\Kuromine\' ] || fail "installed into $installdir"
menu=$(logged ProgramMenuFolder)
echo "   into $installdir for all users; the Start menu's programs: $menu"
# unix <Windows path>: the file's path here, through the drive's link.
unix() { realpath -m "$(wine winepath -u "$1" 2>/dev/null | tr -d '\r')"; }
folder=$(unix "$installdir")
folder=${folder%/}

step "the files are the ZIP's"
mkdir "$work/zip"
unzip -q "$zip" -d "$work/zip"
unpacked=$(echo "$work/zip"/*)
expect_lines "installed, against the ZIP's files" "$(files "$folder")" "$(files "$unpacked")"
# The same bytes but for the program, which is the per-user build.
while read -r file; do
    [ "$file" = kuromine.exe ] || cmp -s "$folder/$file" "$unpacked/$file" ||
        fail "$file differs from the ZIP's"
done < <(files "$folder")
# The installer is x64 only: the triplet's objdump reads its program.
! x86_64-w64-mingw32-objdump -f "$folder/kuromine.exe" | grep -qw HAS_SYMS ||
    fail "kuromine.exe is not stripped"
echo "   $(files "$folder" | wc -l) files, as in $(basename "$zip"), the same but for kuromine.exe"
echo "   (stripped too)"

step "the Start-menu shortcut"
mapfile -t shortcuts < <(find "$WINEPREFIX/drive_c" -name '*.lnk' -newer "$work/before")
shortcut="$(unix "$menu")/$name.lnk"
if [ "${#shortcuts[@]}" -ne 1 ] || [ "$(realpath "${shortcuts[0]}")" != "$shortcut" ]; then
    fail "expected the one shortcut $shortcut; the install made: ${shortcuts[*]:-none}"
fi
link=$(/usr/bin/python3 "$here/shelllink.py" "$shortcut")
# shellcheck disable=SC2001 # each line indented
sed 's/^/   /' <<<"$link"
field() { sed -n "s/^$1: //p" <<<"$link"; }
[ "$(field target)" = "${installdir}kuromine.exe" ] || fail "the shortcut's target is not the program"
[ "$(field 'working directory')" = "$installdir" ] || fail "the shortcut starts elsewhere"
[ -z "$(field advertised)" ] || fail "the shortcut is advertised"
icon=$(field icon)
icon_file=$(unix "${icon%,*}")
sizes=$(icotool -l "$icon_file" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | xargs)
[ "$sizes" = "16 32 48 256" ] || fail "the shortcut's icon has the sizes '$sizes'"
echo "   its icon has the sizes $sizes"

step "the entry in the list of installed programs"
product_code=$(table Property | sed -n 's/^ProductCode\t//p')
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code"
wine reg export "$uninstall_key" "$(windows_path "$work/entry.reg")" /y >/dev/null 2>&1 ||
    fail "no $uninstall_key"
entry=$(iconv -f UTF-16 -t UTF-8 "$work/entry.reg" | tr -d '\r')
for value in "\"DisplayName\"=\"$name\"" "\"DisplayVersion\"=\"$version\"" \
    "\"Publisher\"=\"$publisher\"" \
    "\"DisplayIcon\"=\"${installdir//\\/\\\\}kuromine.exe,0\""; do
    grep -qxF -- "$value" <<<"$entry" || fail "no $value in the entry:"$'\n'"$entry"
    echo "   $value"
done

step "the installed game, started as the shortcut says, played to a win"
appdata=$(wine cmd /c 'echo %APPDATA%' 2>/dev/null | iconv -f CP932 -t UTF-8 | tr -d '\r')
roaming=$(unix "$appdata")
settings="$roaming/kuromine/kuromine.ini"
[ ! -e "$settings" ] || fail "$settings is there before any game"
GAME_LOG="$work/game.log"
cd "$folder"
start_game "$(field target)" || exit 1
cd - >/dev/null
/usr/bin/python3 "$here/play.py" --screenshot "$GAME_WINDOW" "$state/installed.png"
/usr/bin/python3 "$here/play.py" "$GAME_WINDOW" >"$work/played" || fail "$(cat "$work/played")"
sed 's/^/   /' "$work/played"
game_ended
guesses=$(sed -n 's/^guesses //p' "$work/played")
expect_score "$settings" "$guesses" "$roaming"
expect_lines "after a game, installed" "$(files "$folder")" "$(files "$unpacked")"
echo "   the win in $guesses kept in $appdata\\kuromine\\kuromine.ini; nothing new in $installdir"

step "uninstalled quietly"
status=0
timeout "$(time_limit 300)" wine msiexec /x "$(windows_path "$msi")" /qn \
    /l*v "$(windows_path "$state/uninstall.log")" || status=$?
[ "$status" -eq 0 ] || fail "msiexec /x ended with $status:"$'\n'"$(log uninstall | tail -n 40)"
[ ! -e "$folder" ] || fail "left behind: $(find "$folder")"
[ ! -e "$shortcut" ] || fail "the shortcut is still there"
[ ! -e "$icon_file" ] || fail "the shortcut's icon is still there"
# Of all files named after the game, only the score and its folder stay.
left=$(find "$WINEPREFIX/drive_c" \( -iname '*kuromine*' -o -name "*$name*" \) | sort)
expect_lines "left behind" "$left" "$(dirname "$settings")"$'\n'"$settings"
! wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the entry $uninstall_key is still there"
expect_score "$settings" "$guesses"
echo "   $installdir, the shortcut and the entry are gone; the score is still in $settings"
step
