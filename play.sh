#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it. Flags go to monster-game;
# with no display, the game runs headless.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh default >&2
args=("$@")
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  case " ${args[*]} " in
    *" --headless "*) ;;
    *" --screenshot "*) ;;
    *) args=(--headless "${args[@]}") ;;
  esac
fi
exec build/default/src/app/monster-game "${args[@]}"
