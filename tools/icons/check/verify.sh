#!/bin/bash
# Checks every picture under resources/Graphics: no element the game's rasteriser ignores, each one
# renders through SDL_image (nanosvg) to something visible, and every expected file is there.
# Writes contact sheets per folder when given an output folder.
# Usage: tools/icons/check/verify.sh [SHEETS_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
gfx="$here/../../../resources/Graphics"
sheets="${1:-}"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
gcc "$here/render.c" -o "$tmp/render" $(pkg-config --cflags --libs sdl2 SDL2_image)
fail=0

if grep -l -E '<(mask|clipPath|use|marker|filter|text)[ >]' -r "$gfx" --include='*.svg'; then
  echo "error: the files above use elements the game's rasteriser ignores"; fail=1
fi

expected=()
for f in 1 2 3 4 5 6; do
  for n in $(seq -w 0 14); do expected+=("Cards/Icons/0${f}${n}.svg"); done
  for k in 0 1 2 3; do expected+=("Cards/Backgrounds/bg_${f}_${k}.svg"); done
  expected+=("Cards/Emblems/faction_${f}.svg")
done
for r in 0 1 2 3; do expected+=("Cards/Frames/frame_${r}.svg"); done
for n in damage_orange damage_purple damage_default damage_blue damage_red healing_purple healing_blue \
         healing_red healing_default healing_orange health_blue health_red spell_blue spell_red \
         structure_blue structure_red plate side_player side_enemy; do expected+=("Cards/Indicators/$n.svg"); done
expected+=(Cards/disabled_overlay.svg Cards/card_back.svg Cards/shadow.svg)
for i in 0 1 2; do expected+=("place_x/TILE_BLOCKED_$i.svg"); done
for n in tile tile_player tile_enemy score_player score_enemy tile_health tile_score target_tile; do expected+=("Board/$n.svg"); done
for i in $(seq 1 10); do expected+=("Board/board_bg_$i.svg"); done
for n in clock logo star winner_star coin gem gear close arrow_left arrow_right arrow_down play lock check trophy \
         chest anvil sell shop home cards music_on music_off sound_on sound_off emote_button \
         hand_pointer timer_bar_bg timer_bar_fill panel button_primary button_secondary button_danger \
         button_disabled bubble bubble_up bg_menu bg_menu_mid bg_menu_wide bg_match pack_silver pack_gold pack_diamond pack_silver_open pack_gold_open pack_diamond_open pack_silver_top pack_gold_top pack_diamond_top rays glow sparkle guide \
         avatar_player avatar_enemy bonus_0 bonus_1 bonus_2 bonus_3 bonus_4 bonus_5 bonus_6; do
  expected+=("UI/$n.svg")
done
for n in grinning joy frowning angry astonished thumbs_up crying sunglasses; do expected+=("Emotes/$n.svg"); done
for n in en de es fr it pt ru; do expected+=("Flags/$n.svg"); done
for n in COMMON RARE EPIC LEGENDARY SILVER GOLD DIAMOND COINS; do expected+=("Rewards/${n}_reward.svg"); done
for e in "${expected[@]}"; do [ -f "$gfx/$e" ] || { echo "missing: $e"; fail=1; }; done

# Render everything at 96 px and check that something was drawn.
count=0
while IFS= read -r f; do
  rel="${f#$gfx/}"; out="$tmp/png/${rel%.svg}.png"; mkdir -p "$(dirname "$out")"
  "$tmp/render" 96 96 "$f" "$out" || { echo "does not render: $rel"; fail=1; continue; }
  opaque=$(convert "$out" -alpha extract -threshold 10% -format '%[fx:mean]' info:)
  awk -v o="$opaque" 'BEGIN { exit !(o > 0.02) }' || { echo "renders (almost) empty: $rel"; fail=1; }
  count=$((count + 1))
done < <(find "$gfx" -name '*.svg' | sort)
echo "checked $count pictures, ${#expected[@]} expected names"

if [ -n "$sheets" ]; then
  mkdir -p "$sheets"
  for d in "$tmp"/png/*/ "$tmp"/png/Cards/*/; do
    name=$(echo "${d#$tmp/png/}" | tr '/' '_' | sed 's/_$//')
    montage -label '%t' -background '#20284a' -fill white -pointsize 10 -tile 10x -geometry 96x96+4+4 "$d"*.png "$sheets/$name.png" 2>/dev/null || true
  done
  echo "contact sheets in $sheets"
fi
exit $fail
