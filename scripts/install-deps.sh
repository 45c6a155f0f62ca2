#!/usr/bin/env bash
# Installs every system package the game, its tests and its benchmarks need.
# Quick when everything is already there: one dpkg query, no apt-get.
# With --fuzz, only what scripts/fuzz.sh needs besides: clang and libFuzzer's runtime.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config git
  # window, input, sound and text
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  # OpenGL / GLES / EGL headers and Mesa's software renderer
  libgl-dev libegl-dev libgles-dev libgl1-mesa-dri
  # physics and navigation
  libbullet-dev librecast-dev
  # storage, web, video
  libsqlite3-dev sqlite3 libcurl4-openssl-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  # data, logging, command line, maths, tweens, debug interface, images
  nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev libglm-dev
  libtweeny-dev libimgui-dev libpng-dev
  # tests and benchmarks (OpenSSL: the tests' HTTPS analytics collector)
  libgtest-dev libgmock-dev libbenchmark-dev libssl-dev
  # a display for screenshots on machines without one, and the game's fonts: DejaVu, and for
  # the translated texts Chinese and Japanese, Korean, and Thai
  xvfb xauth fonts-dejavu-core fonts-droid-fallback fonts-lexi-gulim fonts-tlwg-loma-ttf
)
if [[ "${1:-}" == "--fuzz" ]]; then
  PACKAGES=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [[ $(id -u) -ne 0 ]]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
