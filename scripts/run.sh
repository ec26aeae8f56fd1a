#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game.
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

install_packages "${PACKAGES[@]}"
build_tree "$BUILD_DIR"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found; to play without one: xvfb-run -a ./scripts/run.sh (Debian package xvfb)" >&2
    exit 1
fi
exec "$BUILD_DIR/kuromine"
