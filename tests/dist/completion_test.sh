#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sources the bash completion of quorvane and completes command lines as
# bash would on TAB; every option a command's --help lists must be offered.
#   completion_test.sh COMPLETION_SCRIPT PROGRAM
set -uo pipefail
script=$1
program=$2
status=0

# shellcheck source=/dev/null
source "$script"

# Completes the words (the last one is the word being typed) and prints
# COMPREPLY one entry a line, sorted.
complete_line()
{
    COMP_WORDS=(quorvane "$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _quorvane
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

expect()
{
    local want=$1
    shift
    local got
    got=$(complete_line "$@")
    if [ "$got" != "$want" ]; then
        echo "FAIL: quorvane $*<TAB> gave [${got//$'\n'/ }], expected [${want//$'\n'/ }]"
        status=1
    fi
}

expect plot pl
expect --precision eval --pre
expect $'eval\nhtml\nplot' ''
expect --version --vers
expect $'--x-from\n--x-to' plot --x-
expect $'html\nimages\nlinks\ntext\ntitle\nvars' html --json ''
expect links html li
expect vars html --start 'var ' v
expect $'static\nweb' html --engine ''
expect links html --engine web li
expect clSilver plot --grid-color clSil
expect clRed plot --color clRe
# Values of options and expressions after -- are the user's own.
expect '' eval -p ''
expect '' eval -- --pre

# File names for -o, --form and the html source.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/sine.png" "$work/form.txt" "$work/page.html"
expect "$work/sine.png" plot -o "$work/si"
expect "$work/form.txt" plot --form "$work/fo"
expect "$work/page.html" html links "$work/pa"

# Every option of every command, as its --help lists it.
for command in eval plot html; do
    options=$("$program" "$command" --help | awk '
        /^[^ ].*:$/ { in_options = ($0 == "Options:"); next }
        in_options && /^  -/ { n = split($1, names, ","); for (i = 1; i <= n; i++) print names[i] }')
    if [ -z "$options" ]; then
        echo "FAIL: quorvane $command --help lists no options"
        status=1
    fi
    offered=$(complete_line "$command" -)
    for option in $options; do
        if ! grep -qx -- "$option" <<<"$offered"; then
            echo "FAIL: quorvane $command -<TAB> does not offer $option"
            status=1
        fi
    done
done
exit $status
