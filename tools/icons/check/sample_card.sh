#!/bin/bash
# Composes sample cards from the card parts (rendered by SDL_image's nanosvg through the `render`
# helper built from render.c) into a contact sheet, to judge the parts together.
# Usage: tools/icons/check/sample_card.sh OUT.png [GRAPHICS_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$1"; gfx="${2:-$here/../../../resources/Graphics}"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
render="$tmp/render"
gcc "$here/render.c" -o "$render" $(pkg-config --cflags --libs sdl2 SDL2_image)

# card FACTION NUMBER RARITY SIDE(blue|red) KIND(hero|spell|structure) VALUES(8, NW..W) HP NAME
card() {
  local f=$1 n=$2 r=$3 side=$4 kind=$5 vals=$6 hp=$7 name=$8
  local k=0; [ "$n" = 12 ] && k=1; [ "$n" = 13 ] && k=2; [ "$n" = 14 ] && k=3
  local id; id=$(printf "0%d%02d" "$f" "$n")
  "$render" 300 400 "$gfx/Cards/Backgrounds/bg_${f}_${k}.svg" "$tmp/bg.png" "$gfx/Cards/Frames/frame_${r}.svg" "$tmp/fr.png"
  "$render" 180 180 "$gfx/Cards/Icons/$id.svg" "$tmp/ic.png"
  "$render" 52 52 "$gfx/Cards/Emblems/faction_${f}.svg" "$tmp/em.png"
  "$render" 84 84 "$gfx/Cards/Indicators/${kind}_${side}.svg" "$tmp/hb.png"
  "$render" 46 46 "$gfx/Cards/Indicators/plate.svg" "$tmp/pl.png"
  local dmg=damage_orange heal=healing_$side
  [ "$kind" = spell ] && { dmg=damage_purple; heal=healing_purple; }
  "$render" 44 44 "$gfx/Cards/Indicators/$dmg.svg" "$tmp/dm.png" "$gfx/Cards/Indicators/$heal.svg" "$tmp/he.png"
  # Tint the emblem the way the game does (multiply).
  local tint="rgb(112,172,255)"; [ "$side" = red ] && tint="rgb(255,141,141)"
  convert "$tmp/em.png" \( +clone -fill "$tint" -colorize 100 \) -compose multiply -composite "$tmp/em.png" 2>/dev/null || true
  convert "$tmp/em.png" "$tmp/em0.png" ; true
  local args=("$tmp/bg.png" "$tmp/ic.png" -geometry +60+72 -composite "$tmp/fr.png" -geometry +0+0 -composite)
  # Indicator centres on the edge (arrow) and just inside (plate), NW N NE E SE S SW W.
  local ax=(14 150 286 286 286 150 14 14) ay=(14 14 14 200 386 386 386 200)
  local px=(52 150 248 244 248 150 52 56) py=(52 58 52 200 348 350 348 200)
  local rot=(-45 0 45 90 135 180 225 270)
  local i=0
  for v in $vals; do
    if [ "$v" != 0 ]; then
      local pic="$tmp/dm.png"; [ "$v" -lt 0 ] && pic="$tmp/he.png"
      convert -background none "$pic" -rotate "${rot[$i]}" -gravity center -extent 62x62 "$tmp/a$i.png"
      args+=("$tmp/a$i.png" -geometry +$((ax[i]-31))+$((ay[i]-31)) -composite)
      args+=("$tmp/pl.png" -geometry +$((px[i]-23))+$((py[i]-23)) -composite)
      local a=${v#-}
      args+=(-font DejaVu-Sans-Bold -pointsize 30 -stroke '#1A2142' -strokewidth 5 -fill white -annotate +$((px[i]-9))+$((py[i]+11)) "$a" -stroke none -annotate +$((px[i]-9))+$((py[i]+11)) "$a")
    fi
    i=$((i+1))
  done
  args+=("$tmp/em.png" -geometry +60+76 -composite "$tmp/hb.png" -geometry +108+250 -composite)
  if [ "$kind" != spell ]; then
    args+=(-font DejaVu-Sans-Bold -pointsize 40 -stroke '#1A2142' -strokewidth 6 -fill white -annotate +138+306 "$hp" -stroke none -annotate +138+306 "$hp")
  fi
  convert "${args[@]}" "$tmp/$name.png"
}
card 1 0 0 blue health "0 2 0 1 0 0 0 -1" 3 c1
card 2 9 1 red health "1 0 3 0 0 2 0 0" 6 c2
card 3 10 2 blue health "0 4 0 0 2 0 -2 1" 5 c3
card 4 12 3 blue spell "2 0 2 0 2 0 2 0" 0 c4
card 5 11 3 red health "3 3 0 -2 0 0 1 0" 9 c5
card 6 14 1 blue structure "0 0 0 2 0 0 0 2" 8 c6
card 4 13 2 red spell "-1 0 -1 0 -1 0 -1 0" 0 c7
card 6 5 0 blue health "0 1 0 0 0 1 0 0" 4 c8
montage -background '#1B2340' -geometry 300x400+12+12 -tile 4x "$tmp"/c[1-8].png "$out"
# The same cards at hand-card size on a 540 x 1200 screen (about 150 px wide).
montage -background '#1B2340' -geometry 150x200+6+6 -tile 8x "$tmp"/c[1-8].png "${out%.png}_hand.png"
echo "wrote $out and ${out%.png}_hand.png"
