# shellcheck shell=bash
# Sourced by the Windows cross build (windows.sh) after setup.sh, and by test.sh to say up front
# whether a Qt will be built; runs nothing itself. It keeps its Qt in a cache folder
# (build-win-qt/), where a Qt that was unpacked or built whole is marked by <folder>.ready.
#   qt_at_hand <variable> <cache>
#       succeeds when the environment variable <variable> names a Qt or <cache> holds one
#   use_qt <what> <variable> <cache> <build script>
#       sets QT to the Qt to build against, from, in this order: the folder, or the .tar.xz of
#       one, that the environment variable <variable> names (an archive is unpacked into <cache>
#       once); a Qt already in <cache>, however it came; or one that <build script> builds into
#       <cache>

# unpack_qt <archive> <cache>: the archive's one folder, unpacked into <cache> once per archive;
# prints the folder's name.
unpack_qt() {
    local archive=$1 cache=$2 stamp staging folders folder begun=$SECONDS
    stamp="$cache/$(basename "$archive").unpacked"
    if [ ! -f "$stamp" ] || [ "$archive" -nt "$stamp" ]; then
        echo "   unpacking $(basename "$archive") into ${cache#"$ROOT"/}/" >&2
        staging="$cache/unpacking"
        rm -rf "$staging" && mkdir -p "$staging"
        tar -xJf "$archive" -C "$staging"
        folders=("$staging"/*/)
        if [ ${#folders[@]} -ne 1 ] || [ ! -d "${folders[0]}" ]; then
            echo "$archive does not hold one folder" >&2
            exit 1
        fi
        folder=$(basename "${folders[0]}")
        rm -rf "${cache:?}/$folder" "$cache/$folder.ready"
        mv "$staging/$folder" "$cache/" && rmdir "$staging"
        touch "$cache/$folder.ready"
        echo "$folder" >"$stamp" # written last: the folder is whole
        echo "   unpacked in $((SECONDS - begun)) s" >&2
    fi
    cat "$stamp"
}

# ready_qt <cache>: the first Qt in <cache> that was unpacked or built whole, if any.
ready_qt() {
    local ready
    for ready in "$1"/*.ready; do
        [ -d "${ready%.ready}" ] && { echo "${ready%.ready}"; return; }
    done
    return 0 # none: the caller builds one (the loop's last test must not stop a strict script)
}

qt_at_hand() {
    local variable=$1 cache=$2
    [ -n "${!variable:-}" ] || [ -n "$(ready_qt "$cache")" ]
}

use_qt() {
    local what=$1 variable=$2 cache=$3 build=$4
    local given=${!variable:-}
    step "$what"
    if [ -n "$given" ] && [ -d "$given" ]; then
        QT=$given
    elif [ -n "$given" ]; then
        [ -f "$given" ] || { echo "$variable: no such file or folder: $given" >&2; exit 1; }
        mkdir -p "$cache"
        QT="$cache/$(unpack_qt "$given" "$cache")"
    else
        QT=$(ready_qt "$cache")
        if [ -z "$QT" ]; then
            echo "   none given ($variable) and none in ${cache#"$ROOT"/}/: building one from source"
            "$build"
            QT=$(ready_qt "$cache")
        fi
    fi
    [ -f "$QT/lib/cmake/Qt6/Qt6Config.cmake" ] || { echo "no Qt 6 in $QT" >&2; exit 1; }
    echo "   $what: $QT"
    step_done
}
