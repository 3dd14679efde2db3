#!/bin/sh
# Runs a GUI test program on the X display in DISPLAY, or on a fresh Xvfb when there is none.
if [ -n "$DISPLAY" ]; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
