#!/bin/sh
# Runs a GUI test program on the X display in DISPLAY, or on a fresh Xvfb when there is none (one
# that does not reset when its last client leaves, so that a client arriving then is not cut off).
if [ -n "$DISPLAY" ]; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
