#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The evaluator's start as a shell sees it: --help and --version need no
# display; without a usable display the program says so in one line and
# exits with 69, never with Qt's abort; an argument that is neither its own
# nor Qt's is named.
#   start_test.sh PROGRAM VERSION
set -uo pipefail
program=$1
version=$2
status=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# expect STATUS STREAM TEXT LINES -- ENVIRONMENT... PROGRAM ARGS...: the run
# exits with STATUS and STREAM (out or err) holds TEXT; LINES, unless "-",
# is the number of lines on standard error.
expect()
{
    local want=$1 stream=$2 text=$3 lines=$4
    shift 5
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work" "$@" >"$work/out" 2>"$work/err"
    local got=$?
    if [ "$got" != "$want" ]; then
        echo "FAIL: $* exited with $got, expected $want"; cat "$work/err"; status=1
    fi
    if ! grep -qF -- "$text" "$work/$stream"; then
        echo "FAIL: $* printed no \"$text\" on standard $stream:"; cat "$work/out" "$work/err"; status=1
    fi
    if [ "$lines" != - ] && [ "$(wc -l <"$work/err")" != "$lines" ]; then
        echo "FAIL: $* printed $(wc -l <"$work/err") lines on standard error, expected $lines:"; cat "$work/err"; status=1
    fi
}

expect 0 out "Usage: quorvane-evaluator" 0 -- "$program" --help
expect 0 out "Usage: quorvane-evaluator" 0 -- "$program" -h
expect 0 out "quorvane-evaluator $version" 0 -- "$program" --version
expect 69 err "quorvane-evaluator: no display: neither DISPLAY nor WAYLAND_DISPLAY is set" 1 -- "$program"
expect 69 err "quorvane-evaluator: cannot open the display :987" 1 -- DISPLAY=:987 "$program"
expect 64 err "quorvane-evaluator: unknown argument 'frob' (see quorvane-evaluator --help)" - -- QT_QPA_PLATFORM=offscreen "$program" frob
exit $status
