#!/bin/bash
# Lays tiles, markers and locks over every arena ground, to judge the board pictures together.
# Usage: tools/icons/check/sample_board.sh OUT.png [GRAPHICS_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$1"; gfx="${2:-$here/../../../resources/Graphics}"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
render="$tmp/render"
gcc "$here/render.c" -o "$render" $(pkg-config --cflags --libs sdl2 SDL2_image)
for t in tile tile_player tile_enemy tile_health tile_score target_tile; do "$render" 100 100 "$gfx/Board/$t.svg" "$tmp/$t.png"; done
for i in 0 1 2; do "$render" 100 100 "$gfx/place_x/TILE_BLOCKED_$i.svg" "$tmp/lock$i.png"; done
# What lies on each of the nine tiles.
layout=(tile_player tile lock0 tile_health tile_enemy tile_score lock1 target_tile lock2)
for a in 1 2 3 4 5 6 7 8 9 10; do
  "$render" 340 340 "$gfx/Board/board_bg_$a.svg" "$tmp/bg.png"
  args=("$tmp/bg.png")
  for i in 0 1 2 3 4 5 6 7 8; do
    x=$((20 + (i % 3) * 100)); y=$((20 + (i / 3) * 100))
    [[ ${layout[$i]} == tile_health || ${layout[$i]} == tile_score || ${layout[$i]} == target_tile ]] && args+=("$tmp/tile.png" -geometry +$x+$y -composite)
    args+=("$tmp/${layout[$i]}.png" -geometry +$x+$y -composite)
  done
  args+=(-font DejaVu-Sans-Bold -pointsize 30 -stroke '#1A2142' -strokewidth 5 -fill white -annotate +48+168 "+2" -annotate +238+168 "x3" -stroke none -annotate +48+168 "+2" -annotate +238+168 "x3")
  convert "${args[@]}" "$tmp/a$a.png"
done
montage -background '#1B2340' -geometry 340x340+8+8 -tile 5x "$tmp"/a{1,2,3,4,5,6,7,8,9,10}.png "$out"
echo "wrote $out"
