# shellcheck shell=bash
# Sourced by the shell tests: the checks they share, each ending the test with "FAIL: ..." on
# stderr and exit code 1 when it does not hold.
#
#   fail <message...>                      the test fails with this message
#   step [<heading...>]                    "-- heading", after the time the last step took
#   files <dir>                            the regular files under dir, relative, sorted
#   expect_lines <what> <actual> <expected>
#                                          two lists of lines hold the same lines, in any order
#   expect_files <dir> <file...>           the regular files under dir are exactly these
#   expect_score <file> <guesses> [<dir>]  the score file holds exactly a best score of guesses;
#                                          when there is none, what dir holds is shown (by
#                                          default the nearest folder of the file's there)
#   expect_refused <record> <path shown>   after Bingo! the player's record (play.py's output)
#                                          has the one box saying that path cannot be written
#   report_failures                        tools/failures.sh's ERR trap, which each test sets

# shellcheck source=../tools/failures.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tools/failures.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

step_begun=""
step() {
    [ -n "$step_begun" ] && echo "   ($((SECONDS - step_begun)) s)"
    step_begun=$SECONDS
    [ $# -gt 0 ] && echo "-- $*"
    return 0
}

files() {
    (cd "$1" && find . -type f | sed 's|^\./||' | sort)
}

expect_lines() {
    local what=$1 actual expected missing extra message
    actual=$(LC_ALL=C sort <<<"$2")
    expected=$(LC_ALL=C sort <<<"$3")
    [ "$actual" = "$expected" ] && return 0
    missing=$(LC_ALL=C comm -13 <(echo "$actual") <(echo "$expected"))
    extra=$(LC_ALL=C comm -23 <(echo "$actual") <(echo "$expected"))
    printf -v message '%s:\n%s\nexpected:\n%s\nmissing:\n%s\nnot expected:\n%s' "$what" \
        "$actual" "$expected" "${missing:-none}" "${extra:-none}"
    fail "$message"
}

expect_files() {
    local dir=$1
    shift
    expect_lines "the files under $dir" "$(files "$dir")" "$(printf '%s\n' "$@")"
}

# The best score as the program writes it, on Windows and Linux alike: an INI file with CRLF.
expect_score() {
    local file=$1 guesses=$2 dir=${3:-} expected
    [[ $guesses =~ ^[1-9][0-9]*$ ]] || fail "no count of guesses for a score, but '$guesses'"
    if [ ! -f "$file" ]; then
        [ -n "$dir" ] || dir=$(dirname "$file")
        while [ ! -d "$dir" ]; do dir=$(dirname "$dir"); done
        fail "no score file $file; $dir holds:"$'\n'"$(cd "$dir" && find . -mindepth 1 | sort)"
    fi
    printf -v expected '[Best]\r\nScore=%s\r\n' "$guesses"
    # The dot keeps the final line break in the comparison.
    [ "$(cat "$file"; echo .)" = "$expected." ] ||
        fail "$file holds:"$'\n'"$(od -c "$file")"$'\n'"expected:"$'\n'"$(od -c <<<"${expected%$'\n'}")"
}

# With a folder in the score file's place no write can replace it: the player is told so, by
# the path the program shows (its Windows path under Wine).
expect_refused() {
    local record=$1 path=$2 told expected
    told=$(grep '^box: ' "$record" || true)
    expected="box: $path に書き込めません."
    [ "$told" = "$expected" ] ||
        fail "after Bingo! the player was told:"$'\n'"${told:-nothing}"$'\n'"expected:"$'\n'"$expected"
    echo "the refused write told as: ${expected#box: }"
}
