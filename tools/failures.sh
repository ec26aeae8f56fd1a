# shellcheck shell=bash
# Sourced by every script that runs on its own (the scripts, the shell tests, the benchmarks):
#   report_failures   from here on, a command that fails and so stops the strict script first
#                     says what it was, in which file and line, and its exit status; in a
#                     pipeline, the command of it that failed (PIPESTATUS), not its last one
# Subshells stay quiet: the command that ran them fails in turn, and is the one reported.

report_failures() {
    set -o errtrace
    # $? and PIPESTATUS are read together, before any command of the trap resets them.
    trap 'report_failure $? "${PIPESTATUS[*]}" "${BASH_SOURCE[0]:-$0}" "$LINENO" "$BASH_COMMAND"' ERR
}

report_failure() {
    local status=$1 statuses=$2 file=$3 line=$4 command=$5 root failed parts=() i
    [ "$BASH_SUBSHELL" -eq 0 ] || return 0
    root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    read -ra statuses <<<"$statuses"
    if [ ${#statuses[@]} -gt 1 ]; then
        # The first command that failed; one that only lost its reader (SIGPIPE, 141) is not
        # the cause when another failed.
        failed=-1
        for i in "${!statuses[@]}"; do
            [ "${statuses[i]}" -ne 0 ] && [ "${statuses[i]}" -ne 141 ] && { failed=$i; break; }
        done
        if [ "$failed" -lt 0 ]; then
            for i in "${!statuses[@]}"; do
                [ "${statuses[i]}" -ne 0 ] && { failed=$i; break; }
            done
        fi
        if [ "$failed" -ge 0 ]; then
            mapfile -t parts < <(pipeline_parts "$file" "$line")
            status=${statuses[failed]}
            if [ ${#parts[@]} -eq ${#statuses[@]} ]; then
                command="${parts[failed]}"
            else
                command="command $((failed + 1)) of the pipeline ending in $command"
            fi
            status+="; the pipeline's: ${statuses[*]}"
        fi
    fi
    echo "FAILED: ${file#"$root"/}, line $line: $command (exit status $status)" >&2
}

# pipeline_parts <file> <line>: the commands of the pipeline that ends on that line of the
# file, one a line: its lines joined back from where the statement begins (the lines before
# that end in "\" or "|"), split at each "|" outside quotes, parentheses and braces.
pipeline_parts() {
    local file=$1 last=$2 first text="" lines=() char quote="" depth=0 part="" i
    [ -r "$file" ] && [[ $last =~ ^[0-9]+$ ]] || return 0
    mapfile -t lines <"$file"
    first=$last
    while [ "$first" -gt 1 ] && [[ ${lines[first - 2]} =~ (\\|\|)[[:space:]]*$ ]]; do
        first=$((first - 1))
    done
    for ((i = first; i <= last; i++)); do
        part=$(failures_trim "${lines[i - 1]%\\}")
        text+="$part "
    done
    part=""
    for ((i = 0; i < ${#text}; i++)); do
        char=${text:i:1}
        if [ -n "$quote" ]; then
            [ "$char" = "$quote" ] && quote=""
            [ "$char" = "\\" ] && [ "$quote" = '"' ] && { part+=$char; i=$((i + 1)); char=${text:i:1}; }
        else
            case $char in
                "'" | '"') quote=$char ;;
                "\\") part+=$char; i=$((i + 1)); char=${text:i:1} ;;
                "(" | "{") depth=$((depth + 1)) ;;
                ")" | "}") depth=$((depth - 1)) ;;
                "|")
                    if [ "$depth" -eq 0 ] && [ "${text:i+1:1}" != "|" ] &&
                        [ "${text:i-1:1}" != "|" ]; then
                        failures_trim "$part"
                        part=""
                        [ "${text:i+1:1}" = "&" ] && i=$((i + 1))
                        continue
                    fi
                    ;;
            esac
        fi
        part+=$char
    done
    failures_trim "$part"
}

failures_trim() {
    local text=$1
    text=${text#"${text%%[![:space:]]*}"}
    echo "${text%"${text##*[![:space:]]}"}"
}
