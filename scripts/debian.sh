#!/usr/bin/env bash
# The licences and the Debian package: checks that every file of the tree says whose it is and
# under which licence (reuse lint), builds kuromine_<version>_<arch>.deb from debian/ with
# dpkg-buildpackage in a copy of the tree under build-deb/, has lintian judge it (an error or a
# warning fails), and plays the unpacked package as a player who is not root
# (tests/debian-package.sh). Prints how long each step took; the package, its build log and a
# screenshot of the installed program's window stay in build-deb/.
# The package is built by debian/rules (dh with CMake), not by a preset: its options are Debian's.
# Usage: scripts/debian.sh
set -euo pipefail
# shellcheck source=setup.sh
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
report_failures

DEB_DIR="$ROOT/build-deb"

fail() { echo "FAIL: $*" >&2; exit 1; }

begun=$SECONDS
install_packages "${PACKAGES[@]}" "${DEBIAN_PACKAGES[@]}"

step "licences (reuse lint)"
if ! report=$(cd "$ROOT" && reuse lint 2>&1); then
    echo "$report"
    fail "reuse lint: a file above lacks its copyright or licence (see .reuse/dep5)"
fi
grep -E '^\* (Used licenses|Files with)' <<<"$report" | sed 's/^\* /   /'
step_done

step "Debian package (dpkg-buildpackage)"
version=$(dpkg-parsechangelog -l "$ROOT/debian/changelog" -S Version)
upstream=${version%-*}
project=$(sed -n 's/^project(kuromine VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
[ "$upstream" = "$project" ] ||
    fail "debian/changelog is at $upstream, CMakeLists.txt at $project: add a changelog entry"
# Built in a copy of the tree (the files git would see), so that its build and the package's
# files next to it stay out of the project's folder.
rm -rf "$DEB_DIR"
source_dir="$DEB_DIR/kuromine-$upstream"
mkdir -p "$source_dir"
if git -C "$ROOT" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$ROOT" && git ls-files -z --cached --others --exclude-standard |
        tar --null --ignore-failed-read -T - -cf - 2>/dev/null) | tar -xf - -C "$source_dir"
else
    tar -C "$ROOT" --exclude-vcs --exclude='./build*' -cf - . | tar -xf - -C "$source_dir"
fi
(cd "$source_dir" && DEB_BUILD_OPTIONS="parallel=$(nproc)" dpkg-buildpackage -b -us -uc) \
    >"$DEB_DIR/build.log" 2>&1 || {
    tail -n 60 "$DEB_DIR/build.log" >&2
    fail "building the package failed; the log is $DEB_DIR/build.log"
}
deb="$DEB_DIR/kuromine_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); build-deb/ holds: $(ls "$DEB_DIR")"
rm -rf "$source_dir"
echo "   Debian package: ${deb#"$ROOT"/} ($(stat -c %s "$deb") bytes)"
step_done

step "lintian"
lintian --fail-on error,warning --display-info "$deb" 2> >(grep -v "^running with root privileges" >&2) |
    sed "s/^/   /" ||
    fail "lintian found the errors or warnings above"
echo "   no error, no warning"
step_done

step "the unpacked package, played"
"$ROOT/tests/debian-package.sh" "$deb" "$DEB_DIR/main.png"
step_done
echo "Licences, Debian package, lintian and its test in $(duration $((SECONDS - begun)))"
