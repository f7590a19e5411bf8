#!/usr/bin/env bash
# Starts the standalone application on the current display, waits for its
# window and checks that it is still running with the editor showing.
# usage: opens-window.sh PATH-TO-STANDALONE
set -euo pipefail

app=$1
home=$(mktemp -d)
log="$home/standalone.log"
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$home"' EXIT

HOME="$home" "$app" >"$log" 2>&1 &
pid=$!

for _ in $(seq 1 100); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Quillmatch"'; then
        break
    fi
    sleep 0.1
done

sleep 1
if ! kill -0 "$pid" 2>/dev/null; then
    echo "the standalone application exited:" >&2
    cat "$log" >&2
    exit 1
fi

window=$(xwininfo -root -tree | grep '"Quillmatch"' | head -n 1 || true)
if [ -z "$window" ]; then
    echo "no Quillmatch window appeared" >&2
    exit 1
fi

# The window's geometry, e.g. 1400x760+0+0 plus the standalone's own bar.
echo "$window"
size=$(echo "$window" | grep -oE ' [0-9]+x[0-9]+\+' | head -n 1 | tr -d ' +')
width=${size%x*}
if [ "$width" -lt 600 ]; then
    echo "the window is only $width pixels wide" >&2
    exit 1
fi
