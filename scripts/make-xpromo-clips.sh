#!/usr/bin/env bash
# Draws the built-in cross-promotion clips of assets/XPromoCacheVideos/ with FFmpeg's own
# sources and filters (nothing is copied from anywhere): three square 3-second loops of
# made-up games, MPEG-4 in MP4 so every FFmpeg build decodes them. Run it again after
# changing a clip; the game only reads the files.
#
#     scripts/make-xpromo-clips.sh        # needs the ffmpeg program (apt-get install ffmpeg)
set -euo pipefail

cd "$(dirname "$0")/.."
out=assets/XPromoCacheVideos
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
command -v ffmpeg >/dev/null || { echo "make-xpromo-clips: ffmpeg is missing (apt-get install ffmpeg)" >&2; exit 1; }
[[ -f $font ]] || { echo "make-xpromo-clips: $font is missing (apt-get install fonts-dejavu-core)" >&2; exit 1; }
mkdir -p "$out"

size=256
rate=24
seconds=3
encode=(-t "$seconds" -r "$rate" -c:v mpeg4 -q:v 3 -pix_fmt yuv420p -an -movflags +faststart -y)
title() { # text, y
  echo "drawtext=fontfile=$font:text='$1':fontsize=30:fontcolor=white:borderw=3:bordercolor=0x1b1446:x=(w-text_w)/2:y=$2"
}

# Tower Stack: blocks drop one after another onto a growing tower under a dusk sky, the
# tower swaying a little. Moving parts are overlays, whose places are worked out each frame.
colors=(0xff5e5b 0xffb321 0x22c55e 0x38bdf8 0xa78bfa 0xf472b6)
graph="gradients=s=${size}x${size}:r=$rate:c0=0x3a55b0:c1=0xf08a5d:x0=0:y0=0:x1=0:y1=$size:speed=0.01,"
graph+="drawbox=x=40:y=214:w=176:h=42:color=0x2a2f45:t=fill[s0]"
for i in 0 1 2 3 4 5; do
  w=$((150 - i * 16))
  t0=$(awk "BEGIN{print $i * 0.45}")
  top=$((214 - (i + 1) * 24))
  graph+=";color=c=${colors[$i]}:s=${w}x22:r=$rate[b$i]"
  graph+=";[s$i][b$i]overlay=eval=frame:x=(W-$w)/2+6*sin(3*t+$i):y='min($top,-30+(t-$t0)*600)':enable='gte(t,$t0)'[s$((i + 1))]"
done
graph+=";[s6]$(title 'TOWER STACK' 16)"
ffmpeg -loglevel error -filter_complex "$graph" "${encode[@]}" "$out/TowerStack.mp4"

# Road Dash: a car weaves between lanes while the road's stripes and the other cars rush past.
graph="color=c=0x4b5563:s=${size}x${size}:r=$rate,"
graph+="drawbox=x=0:y=0:w=36:h=ih:color=0x16a34a:t=fill,drawbox=x=iw-36:y=0:w=36:h=ih:color=0x16a34a:t=fill[r0]"
graph+=";color=c=0x4b5563:s=8x320:r=$rate"
for k in 0 1 2 3 4; do graph+=",drawbox=x=0:y=$((k * 64)):w=8:h=32:color=white:t=fill"; done
graph+=",split[l1][l2]"
graph+=";[r0][l1]overlay=eval=frame:x=W/3:y='mod(t*480\,64)-64'[r1]"
graph+=";[r1][l2]overlay=eval=frame:x=2*W/3-8:y='mod(t*480+32\,64)-64'[r2]"
graph+=";color=c=0xef4444:s=30x50:r=$rate[red];[r2][red]overlay=eval=frame:x=60:y='mod(t*300\,330)-60'[r3]"
graph+=";color=c=0x3b82f6:s=30x50:r=$rate[blue];[r3][blue]overlay=eval=frame:x=170:y='mod(t*300+160\,330)-60'[r4]"
graph+=";color=c=0xffb321:s=34x56:r=$rate,drawbox=x=6:y=10:w=22:h=14:color=0x1e293b:t=fill[car]"
graph+=";[r4][car]overlay=eval=frame:x='111+62*sin(2*PI*t/3)':y=176[r5]"
graph+=";[r5]$(title 'ROAD DASH' 16)"
ffmpeg -loglevel error -filter_complex "$graph" "${encode[@]}" "$out/RoadDash.mp4"

# Cell Colony: a colony of cells grows and fades, scaled up with crisp edges.
cells="life=s=32x32:r=$rate:mold=12:ratio=0.35:seed=7:life_color=0xff7ad9:death_color=0x1b1446:mold_color=0x5b21b6"
cells+=",scale=${size}:${size}:flags=neighbor,$(title 'CELL COLONY' 16)"
ffmpeg -loglevel error -f lavfi -i "$cells" "${encode[@]}" "$out/CellColony.mp4"

ls -l "$out"/*.mp4
