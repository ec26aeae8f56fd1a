# Sourced by the scripts that build Qt from Debian's own source (windows.sh, web.sh); runs
# nothing itself. enable_deb_src adds deb-src entries matching the machine's own deb entries, once,
# and refreshes the package lists.

# The deb-src entries matching the machine's own deb entries, in the file's own format.
deb_src_entries() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        # deb822: each stanza of type deb again as deb-src (comments dropped).
        awk 'BEGIN { RS = ""; FS = "\n" }
             {
                 out = ""; src = 0
                 for (i = 1; i <= NF; i++) {
                     if ($i ~ /^#/) continue
                     if ($i ~ /^Types:/ && $i ~ /[[:space:]]deb([[:space:]]|$)/ &&
                         $i !~ /deb-src/) {
                         $i = "Types: deb-src"; src = 1
                     }
                     out = out $i "\n"
                 }
                 if (src) printf "%s\n", out
             }' "$file"
    done
}
deb_src_lines() {
    local file
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] && sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$file"
    done
}

enable_deb_src() {
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    if ! grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
            /etc/apt/sources.list /etc/apt/sources.list.d/; then
        local entries
        entries=$(deb_src_entries)
        if [ -n "$entries" ]; then
            "${sudo[@]}" tee /etc/apt/sources.list.d/kuromine-deb-src.sources \
                <<<"$entries" >/dev/null
        else
            deb_src_lines |
                "${sudo[@]}" tee /etc/apt/sources.list.d/kuromine-deb-src.list >/dev/null
        fi
    fi
    "${sudo[@]}" apt-get update -qq
}

# fetch_qtbase_source <folder> <log> [dpkg-source option...]: Debian's qt6-base of the host Qt's
# version, unpacked into <folder>/qtbase (with Debian's patches unless the options say
# --skip-patches). Prints the version.
fetch_qtbase_source() {
    local work=$1 log=$2 version
    shift 2
    version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
    install_packages dpkg-dev >&2
    enable_deb_src >&2
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get source --download-only "qt6-base=$version" &&
        dpkg-source "$@" -x ./*.dsc qtbase) >"$log" 2>&1 || {
        cat "$log" >&2
        echo "Fetching Debian's qt6-base $version failed." >&2
        exit 1
    }
    echo "$version"
}
