#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh default
cd build/default
ctest --output-on-failure -j "${MG_JOBS:-$(nproc)}" --timeout 600 "$@"
