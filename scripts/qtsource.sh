# shellcheck shell=bash
# Sourced by build-win-qt.sh, which builds Qt for Windows from Debian's own source, after
# setup.sh, and by test.sh to say up front what that would change; runs nothing itself.
# Fetching a source package needs deb-src entries in apt's sources: where the machine has none,
# enable_deb_src says so and adds ones for the archive the machine already uses, in
# /etc/apt/sources.list.d/kuromine-deb-src.sources (or .list).
#   deb_src_plan                                 where the machine has no deb-src entries: the
#                                                file that would hold them, then the entries
#   enable_deb_src                               adds the entries where there are none, saying
#                                                what and where; refreshes the package lists
#   fetch_qtbase_source <version> <folder> <log> [dpkg-source option...]
#                                                Debian's qt6-base <version>, unpacked into
#                                                <folder>/qtbase
#   build_qtbase <cache> <suffix> <what> <time> <configure option>...
#                                                Debian's qt6-base of the host Qt's version,
#                                                with Debian's patches, configured with the
#                                                options, built and installed into
#                                                <cache>/qt-<version>-<suffix>, and marked ready
#                                                for qtcache.sh once whole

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
        # A glob that matches nothing stays as it is, and is no file.
        if [ -f "$file" ]; then
            sed -n 's/^[[:space:]]*deb\([[:space:]]\)/deb-src\1/p' "$file"
        fi
    done
}

deb_src_plan() {
    if grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' \
            /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    local entries
    entries=$(deb_src_entries)
    if [ -n "$entries" ]; then
        echo /etc/apt/sources.list.d/kuromine-deb-src.sources
    else
        entries=$(deb_src_lines)
        echo /etc/apt/sources.list.d/kuromine-deb-src.list
    fi
    if [ -z "$entries" ]; then
        echo "No deb entries in apt's sources to add deb-src ones for." >&2
        exit 1
    fi
    echo "$entries"
}

enable_deb_src() {
    local sudo=() plan file
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    plan=$(deb_src_plan)
    if [ -n "$plan" ]; then
        file=$(head -n 1 <<<"$plan")
        echo "   apt has no source entries; adding these to $file (remove it to undo):"
        tail -n +2 <<<"$plan" | sed 's/^/     /'
        tail -n +2 <<<"$plan" | "${sudo[@]}" tee "$file" >/dev/null
    fi
    echo "   refreshing the package lists"
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
}

fetch_qtbase_source() {
    local version=$1 work=$2 log=$3
    shift 3
    enable_deb_src
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get source --download-only "qt6-base=$version" &&
        dpkg-source "$@" -x ./*.dsc qtbase) >"$log" 2>&1 || {
        cat "$log" >&2
        echo "Fetching Debian's qt6-base $version failed." >&2
        exit 1
    }
}

build_qtbase() {
    local cache=$1 suffix=$2 what=$3 time=$4
    shift 4
    local version name prefix work shown=${cache#"$ROOT"/}
    version=$(dpkg-query -W -f='${Version}' qt6-base-dev)
    name="qt-${version%%+*}-$suffix"
    prefix="$cache/$name"
    work="$cache/source"
    mkdir -p "$cache"

    step "Fetching Debian's qt6-base $version source"
    fetch_qtbase_source "$version" "$work" "$cache/source.log"
    step_done

    step "Building $what into $shown/$name ($time on 2 cores; log: $shown/build.log)"
    rm -rf "$prefix" "$cache/$name.ready"
    mkdir -p "$work/build"
    echo "   configuring"
    # The build's progress every 2 %, about every half minute.
    if ! (cd "$work/build" && ../qtbase/configure -prefix "$prefix" "$@" >"$cache/build.log" 2>&1 &&
              cmake --build . 2>&1 | tee -a "$cache/build.log" | progress 2 &&
              cmake --install . >>"$cache/build.log" 2>&1); then
        tail -n 40 "$cache/build.log" >&2
        echo "Building $what failed; the whole log is $shown/build.log" >&2
        exit 1
    fi
    rm -rf "$work"
    touch "$cache/$name.ready" # written last: the folder is whole
    step_done
}
