// Board pictures: tile grounds, tile bonus markers, the tutorial target ring, blocked-tile
// pictures and the ten arena grounds.

import { palette as P, arenas, lighten, darken, mix } from '../palette.mjs';
import { Doc, g, p, circle, ellipse, rect, rrectD, circleD, polyD, starPts, recolor, outlineOf, place } from '../svglib.mjs';
import { lockIcons } from '../choices.mjs';
import { gameIcon } from './sources.mjs';

const T = 256; // tile pictures are 256 x 256
const TR = 30; // tile corner radius

// A tile ground: translucent so that the arena shows through, bevelled, tinted for its owner.
function tile(tint, strength) {
  const d = new Doc(T, T, 't');
  const body = rrectD(6, 6, T - 12, T - 12, TR);
  d.add(p(rrectD(6, 12, T - 12, T - 12, TR), { fill: '#000000', 'fill-opacity': 0.18 }));
  d.add(p(body, { fill: tint, 'fill-opacity': strength }));
  d.add(p(body, { fill: d.lin([[0, '#FFFFFF', 0.22], [1, '#FFFFFF', 0.04]]) }));
  d.add(p(body + rrectD(12, 12, T - 24, T - 24, TR - 6), { fill: lighten(tint, 0.5), 'fill-opacity': 0.55, 'fill-rule': 'evenodd' }));
  d.add(p(body + rrectD(6, 6, T - 12, T - 16, TR), { fill: '#000000', 'fill-opacity': 0.12, 'fill-rule': 'evenodd' }));
  return d;
}

// Bonus markers lie under the cards, over the tile; the number is drawn by the game in the middle.
function healthMarker() {
  const d = new Doc(T, T, 'mh');
  d.add(p(rrectD(14, 14, T - 28, T - 28, TR - 6), { fill: d.radU([[0, P.heal, 0.15], [0.75, P.heal, 0.35], [1, P.heal, 0.6]], 128, 128, 150) }));
  const heart = 'M128 214C92 188 48 158 48 108C48 76 72 54 98 54C112 54 122 62 128 72C134 62 144 54 158 54C184 54 208 76 208 108C208 158 164 188 128 214Z';
  d.add(p(heart, { fill: P.heal, 'fill-opacity': 0.35, stroke: lighten(P.heal, 0.5), 'stroke-width': 8, 'stroke-opacity': 0.9, 'stroke-linejoin': 'round' }));
  // Little pluses around it.
  for (const [x, y, s] of [[44, 46, 12], [214, 52, 10], [220, 206, 12], [40, 200, 9]]) {
    d.add(p(`M${x - s} ${y}H${x + s}M${x} ${y - s}V${y + s}`, { stroke: lighten(P.heal, 0.6), 'stroke-width': s * 0.55, 'stroke-linecap': 'round', 'stroke-opacity': 0.9 }));
  }
  return d;
}

function scoreMarker() {
  const d = new Doc(T, T, 'ms');
  d.add(p(rrectD(14, 14, T - 28, T - 28, TR - 6), { fill: d.radU([[0, P.gold, 0.15], [0.75, P.gold, 0.35], [1, P.gold, 0.65]], 128, 128, 150) }));
  d.add(p(polyD(starPts(128, 136, 104, 50)), { fill: P.gold, 'fill-opacity': 0.35, stroke: lighten(P.gold, 0.45), 'stroke-width': 8, 'stroke-opacity': 0.95, 'stroke-linejoin': 'round' }));
  for (const [x, y, s] of [[40, 44, 13], [218, 46, 10], [214, 214, 12], [44, 212, 10]]) {
    d.add(p(polyD(starPts(x, y, s, s * 0.3, 4)), { fill: lighten(P.gold, 0.6), 'fill-opacity': 0.95 }));
  }
  return d;
}

// The tutorial's target tile: a glowing gold ring with an open centre.
function targetTile() {
  const d = new Doc(T, T, 'tt');
  for (let i = 0; i < 5; i++) {
    const o = i * 3;
    d.add(p(rrectD(o, o, T - 2 * o, T - 2 * o, TR + 6 - o) + rrectD(22 - o, 22 - o, T - 44 + 2 * o, T - 44 + 2 * o, TR - 8 + o), { fill: P.gold, 'fill-opacity': 0.1, 'fill-rule': 'evenodd' }));
  }
  d.add(p(rrectD(12, 12, T - 24, T - 24, TR) + rrectD(24, 24, T - 48, T - 48, TR - 10), { fill: d.lin([[0, '#FFF3B8'], [1, P.gold]]), 'fill-rule': 'evenodd' }));
  d.add(p(rrectD(15, 15, T - 30, T - 30, TR - 3) + rrectD(18, 18, T - 36, T - 36, TR - 6), { fill: '#FFFFFF', 'fill-opacity': 0.8, 'fill-rule': 'evenodd' }));
  // Corner sparkles.
  for (const [x, y] of [[18, 18], [T - 18, 18], [18, T - 18], [T - 18, T - 18]]) {
    d.add(p(polyD(starPts(x, y, 16, 4, 4)), { fill: '#FFFFFF' }));
  }
  return d;
}

// A blocked tile: a stone slab with a padlock, chains or a boulder on it.
function blocked(i) {
  const d = new Doc(T, T, `bl${i}`);
  const slab = rrectD(8, 8, T - 16, T - 16, TR);
  d.add(p(rrectD(8, 14, T - 16, T - 16, TR), { fill: '#000000', 'fill-opacity': 0.3 }));
  d.add(p(slab, { fill: d.lin([[0, '#8C8FA3'], [1, '#55586D']]) }));
  d.add(p(slab + rrectD(16, 16, T - 32, T - 32, TR - 8), { fill: '#FFFFFF', 'fill-opacity': 0.14, 'fill-rule': 'evenodd' }));
  // Cracks.
  d.add(p('M30 70L62 88L58 118M226 170L196 182L184 214M150 26L142 54', { fill: 'none', stroke: '#3A3C4E', 'stroke-width': 4, 'stroke-linecap': 'round', 'stroke-linejoin': 'round', 'stroke-opacity': 0.6 }));
  const icon = gameIcon(lockIcons[i]);
  const looks = [
    { top: lighten(P.gold, 0.4), bottom: darken(P.gold, 0.15), outline: darken(P.gold, 0.6) },
    { top: '#E3E7EF', bottom: '#9AA3B5', outline: '#2B2F44' },
    { top: '#C9B8A0', bottom: '#8A7358', outline: '#3C3024' },
  ][i];
  const fill = d.lin([[0, looks.top], [1, looks.bottom]]);
  const body = [
    g({ transform: 'translate(0 14)', opacity: 0.35 }, outlineOf(icon.body, '#000000', 30)),
    outlineOf(icon.body, looks.outline, 30),
    recolor(icon.body, fill),
  ].join('');
  d.add(place(body, icon.w, icon.h, 40, 36, 176, 176));
  return d;
}

// Arena ground: soft gradient with a few quiet shapes that say where we are.
function arenaGround(i) {
  const a = arenas[i];
  const S = 1024;
  const d = new Doc(S, S, `ar${i}`);
  const body = rrectD(0, 0, S, S, 64);
  d.add(p(body, { fill: d.lin([[0, a.top], [1, a.bottom]]) }));
  let seed = 17 + i * 31;
  const rnd = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
  const soft = (col, op) => ({ fill: col, 'fill-opacity': op });
  const edge = (n, f) => {
    // Shapes kept near the rim: the middle stays calm under the tiles.
    for (let k = 0; k < n; k++) {
      const t = rnd();
      const side = Math.floor(rnd() * 4);
      const inset = 40 + rnd() * 110;
      const along = 60 + t * (S - 120);
      const [x, y] = [[along, inset], [S - inset, along], [along, S - inset], [inset, along]][side];
      d.add(f(x, y, k));
    }
  };
  switch (a.name) {
    case 'meadow':
      edge(26, (x, y, k) => g({}, circle(x, y, 9, soft(['#FFFFFF', '#FFE07A', '#FF9EC4'][k % 3], 0.8)), circle(x, y, 4, soft(P.gold, 0.9))));
      edge(14, (x, y) => ellipse(x, y, 60, 30, soft(a.blob, 0.35)));
      break;
    case 'forest':
      edge(18, (x, y) => circle(x, y, 50 + rnd() * 40, soft(darken(a.bottom, 0.25), 0.35)));
      edge(16, (x, y) => circle(x, y, 20 + rnd() * 20, soft(a.blob, 0.35)));
      break;
    case 'swamp':
      edge(10, (x, y) => ellipse(x, y, 80, 36, soft('#3E6B6A', 0.45)));
      edge(16, (x, y) => ellipse(x, y, 24, 12, soft('#A8C77A', 0.5)));
      break;
    case 'desert':
      for (let k = 0; k < 6; k++) d.add(p(`M-20 ${150 + k * 160}Q${S / 2} ${90 + k * 160} ${S + 20} ${170 + k * 160}`, { fill: 'none', stroke: a.blob, 'stroke-width': 18, 'stroke-opacity': 0.35, 'stroke-linecap': 'round' }));
      edge(8, (x, y) => ellipse(x, y, 22, 14, soft('#B98A4A', 0.45)));
      break;
    case 'snow':
      edge(30, (x, y) => circle(x, y, 6 + rnd() * 10, soft('#FFFFFF', 0.8)));
      edge(10, (x, y) => ellipse(x, y, 90, 40, soft('#FFFFFF', 0.5)));
      break;
    case 'volcano':
      d.add(p('M0 220L70 250L110 210L150 240M1024 700L950 680L910 730M300 1024L320 950L380 930M700 0L712 70L780 96M1024 180L960 200L930 160M0 820L60 800L96 850', { fill: 'none', stroke: P.damage, 'stroke-width': 14, 'stroke-opacity': 0.55, 'stroke-linecap': 'round', 'stroke-linejoin': 'round' }));
      d.add(p('M0 220L70 250L110 210L150 240M1024 700L950 680L910 730M300 1024L320 950L380 930M700 0L712 70L780 96M1024 180L960 200L930 160M0 820L60 800L96 850', { fill: 'none', stroke: '#FFD36E', 'stroke-width': 5, 'stroke-opacity': 0.7, 'stroke-linecap': 'round', 'stroke-linejoin': 'round' }));
      edge(10, (x, y) => circle(x, y, 40, soft('#2E1620', 0.35)));
      break;
    case 'crypt':
      edge(12, (x, y) => p(rrectD(x - 34, y - 44, 68, 88, 30), soft(a.blob, 0.4)));
      edge(14, (x, y) => circle(x, y, 10, soft('#9FE3D8', 0.3)));
      break;
    case 'castle':
      // Flagstones, kept inside the rounded rim.
      for (let y = 24; y + 120 <= S - 24; y += 122) {
        const row = Math.round((y - 24) / 122);
        for (let x = row % 2 ? 24 - 61 : 24; x < S - 24; x += 122) {
          const x0 = Math.max(x, 24);
          const x1 = Math.min(x + 116, S - 24);
          if (x1 - x0 > 30) d.add(p(rrectD(x0, y, x1 - x0, 116, 18), soft(a.blob, 0.28)));
        }
      }
      break;
    case 'crystal cave':
      edge(14, (x, y) => p(polyD([[x, y - 60], [x + 22, y - 10], [x + 10, y + 40], [x - 12, y + 40], [x - 22, y - 10]]), soft(lighten(a.blob, 0.3), 0.5)));
      edge(14, (x, y) => circle(x, y, 8, soft('#FFFFFF', 0.5)));
      break;
    case 'sky':
      edge(12, (x, y) => g({}, ellipse(x, y, 90, 40, soft('#FFFFFF', 0.6)), circle(x - 30, y - 20, 36, soft('#FFFFFF', 0.6)), circle(x + 26, y - 26, 44, soft('#FFFFFF', 0.6))));
      break;
    default:
      break;
  }
  // A calm light in the middle and a darker rim.
  d.add(p(body, { fill: d.radU([[0, '#FFFFFF', 0.16], [0.6, '#FFFFFF', 0.04], [1, '#000000', 0.22]], S / 2, S / 2, S * 0.72) }));
  d.add(p(body + rrectD(10, 10, S - 20, S - 20, 56), { fill: '#000000', 'fill-opacity': 0.25, 'fill-rule': 'evenodd' }));
  return d;
}

export function boardPictures() {
  const jobs = {
    'Board/tile.svg': () => tile('#FFFFFF', 0.1),
    'Board/tile_player.svg': () => tile(P.player, 0.55),
    'Board/tile_enemy.svg': () => tile(P.enemy, 0.55),
    // Solid tiles for the result's score board, where the winner's highlight lies behind them.
    'Board/score_player.svg': () => tile(P.player, 1),
    'Board/score_enemy.svg': () => tile(P.enemy, 1),
    'Board/tile_health.svg': healthMarker,
    'Board/tile_score.svg': scoreMarker,
    'Board/target_tile.svg': targetTile,
  };
  for (let i = 0; i < 3; i++) jobs[`place_x/TILE_BLOCKED_${i}.svg`] = () => blocked(i);
  for (let i = 0; i < 10; i++) jobs[`Board/board_bg_${i + 1}.svg`] = () => arenaGround(i);
  return jobs;
}
