# shellcheck shell=bash
# Sourced by every script that runs on its own (the scripts, the shell tests, the benchmarks):
#   report_failures   from here on, a command that fails and so stops the strict script first
#                     says what it was, in which file and line, and its exit status
# Subshells stay quiet: the command that ran them fails in turn, and is the one reported.

report_failures() {
    set -o errtrace
    trap 'report_failure $? "${BASH_SOURCE[0]:-$0}" "$LINENO" "$BASH_COMMAND"' ERR
}

report_failure() {
    local status=$1 file=$2 line=$3 command=$4 root
    [ "$BASH_SUBSHELL" -eq 0 ] || return 0
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    echo "FAILED: ${file#"$root"/}, line $line: $command (exit status $status)" >&2
}
