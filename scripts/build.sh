#!/usr/bin/env bash
# Configures and builds one preset (default: "default"). Used by play.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
extra=()
if [[ "${CI:-}" == "true" ]]; then
  extra+=("-DMG_WERROR=ON")
fi
jobs="${MG_JOBS:-$(nproc)}"
cmake --preset "$preset" "${extra[@]}" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
