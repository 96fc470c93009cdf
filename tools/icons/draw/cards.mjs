// Card parts: icons, backgrounds, rarity frames, faction emblems, indicators and badges, back,
// shadow and the disabled overlay. A card is 300 x 400 units; see docs/assets-art.md for the layout.

import { palette as P, factions, rarities, lighten, darken, mix } from '../palette.mjs';
import { Doc, g, p, circle, ellipse, rect, rrectD, circleD, polyD, starPts, recolor, outlineOf, place } from '../svglib.mjs';
import { cardIcons, emblemIcons } from '../choices.mjs';
import { gameIcon } from './sources.mjs';

export const CARD_W = 300;
export const CARD_H = 400;
export const CARD_R = 28;
export const FRAME_W = 14;

// A white silhouette with a dark outline and a soft drop shadow, fitted into a box.
export function sticker(d, icon, x, y, size, { outline, fillTop = '#FFFFFF', fillBottom = P.cream, outlineW = 30, shadow = 0.3 } = {}) {
  const fill = d.lin([[0, fillTop], [1, fillBottom]]);
  const parts = [];
  if (shadow) parts.push(g({ transform: `translate(0 ${icon.h * 0.035})`, opacity: shadow }, outlineOf(icon.body, P.ink, outlineW)));
  parts.push(outlineOf(icon.body, outline, outlineW));
  parts.push(recolor(icon.body, fill));
  return place(parts.join(''), icon.w, icon.h, x, y, size, size);
}

// Card icon: the faction disc with the silhouette on it. `rank` 0..1 brightens the disc glow.
function cardIcon(f, n) {
  const d = new Doc(256, 256, `i${f}_${n}_`);
  const base = factions[f].color;
  const isSpell = n === 12 || n === 13;
  const isBuilding = n === 14;
  const rank = n <= 11 ? n / 11 : 0.6;
  const glowCol = isSpell ? lighten(P.spell, 0.35) : isBuilding ? lighten(P.stone, 0.5) : lighten(base, 0.6);
  d.add(circle(128, 128, 124, { fill: d.radU([[0, glowCol, 0.4 + 0.3 * rank], [0.7, glowCol, 0.2 + 0.2 * rank], [1, glowCol, 0]], 128, 128, 124) }));
  const rimCol = isSpell ? P.spell : isBuilding ? lighten(P.stone, 0.2) : lighten(base, 0.35);
  d.add(circle(128, 128, 104, { fill: 'none', stroke: rimCol, 'stroke-width': 5, 'stroke-opacity': 0.55 }));
  const icon = gameIcon(cardIcons[f][n]);
  d.add(sticker(d, icon, 24, 24, 208, { outline: darken(base, 0.55), outlineW: 34 }));
  return d;
}

// Card background: faction colour with a type motif. k: 0 hero, 1 attack spell, 2 support spell, 3 building.
function background(f, k) {
  const d = new Doc(CARD_W, CARD_H, `b${f}_${k}_`);
  const base = factions[f].color;
  const top = lighten(base, 0.1);
  const bottom = darken(base, 0.4);
  const full = rrectD(0, 0, CARD_W, CARD_H, CARD_R);
  d.add(p(full, { fill: d.lin([[0, top], [1, bottom]]) }));
  const cx = 150;
  const cy = 180;
  if (k === 0) {
    // Light rays from behind the icon.
    for (let i = 0; i < 12; i++) {
      const a0 = (i * Math.PI) / 6;
      const a1 = a0 + Math.PI / 14;
      const R = 330;
      const pts = [[cx, cy], [cx + R * Math.cos(a0), cy + R * Math.sin(a0)], [cx + R * Math.cos(a1), cy + R * Math.sin(a1)]];
      d.add(p(polyD(pts), { fill: '#FFFFFF', 'fill-opacity': 0.07 }));
    }
    d.add(circle(cx, cy, 150, { fill: d.radU([[0, lighten(base, 0.6), 0.55], [1, lighten(base, 0.6), 0]], cx, cy, 150) }));
  } else if (k === 1 || k === 2) {
    // Magic: a purple glow, a rune circle and sparkles.
    const glow = k === 1 ? mix(P.spell, P.damage, 0.25) : mix(P.spell, '#6FE3FF', 0.3);
    d.add(p(full, { fill: P.spell, 'fill-opacity': 0.35 }));
    d.add(circle(cx, cy, 170, { fill: d.radU([[0, lighten(glow, 0.55), 0.95], [0.55, glow, 0.5], [1, glow, 0]], cx, cy, 170) }));
    d.add(circle(cx, cy, 118, { fill: 'none', stroke: '#FFFFFF', 'stroke-opacity': 0.35, 'stroke-width': 3 }));
    d.add(circle(cx, cy, 104, { fill: 'none', stroke: '#FFFFFF', 'stroke-opacity': 0.25, 'stroke-width': 2, 'stroke-dasharray': '6 10' }));
    const runes = k === 1 ? 6 : 8;
    for (let i = 0; i < runes; i++) {
      const a = (i * 2 * Math.PI) / runes - Math.PI / 2;
      const x = cx + 111 * Math.cos(a);
      const y = cy + 111 * Math.sin(a);
      d.add(circle(x, y, 6, { fill: '#FFFFFF', 'fill-opacity': 0.5 }));
    }
    const sparkles = [[52, 70, 12], [250, 86, 9], [236, 300, 13], [66, 318, 8], [268, 210, 7], [34, 200, 7], [150, 350, 9]];
    for (const [x, y, s] of sparkles) d.add(p(polyD(starPts(x, y, s, s * 0.3, 4)), { fill: '#FFFFFF', 'fill-opacity': 0.7 }));
    if (k === 2) d.add(circle(cx, cy, 136, { fill: 'none', stroke: lighten(glow, 0.5), 'stroke-opacity': 0.35, 'stroke-width': 8 }));
  } else {
    // Building: a stone wall of staggered blocks behind the icon.
    const rowH = 36;
    const mortar = darken(base, 0.42);
    const blocks = [];
    for (let row = 0; row * rowH < CARD_H; row++) {
      const y = row * rowH;
      const off = row % 2 ? -30 : 0;
      for (let x = off; x < CARD_W; x += 60) {
        blocks.push(rrectD(x + 3, y + 3, 54, rowH - 6, 6));
      }
    }
    d.add(p(full, { fill: mortar, 'fill-opacity': 0.45 }));
    d.add(p(blocks.join(''), { fill: d.lin([[0, lighten(base, 0.2)], [1, darken(base, 0.18)]]), 'fill-opacity': 0.9 }));
    d.add(p(full, { fill: d.lin([[0, '#FFFFFF', 0.12], [1, '#000000', 0.2]]) }));
    d.add(circle(cx, cy, 140, { fill: d.radU([[0, lighten(base, 0.65), 0.85], [0.6, lighten(base, 0.5), 0.45], [1, lighten(base, 0.5), 0]], cx, cy, 140) }));
  }
  // Vignette: darker towards the edges, so the frame and indicators stand out.
  d.add(p(full, { fill: d.radU([[0, '#000000', 0], [0.7, '#000000', 0], [1, '#000000', 0.28]], cx, 200, 260) }));
  return d;
}

// Rarity frame: a ring with a transparent centre (one path, even-odd), bevelled.
function frame(r) {
  const d = new Doc(CARD_W, CARD_H, `f${r}_`);
  const base = rarities[r].color;
  const W = FRAME_W;
  const ring = (a, b, ra, rb) => rrectD(a, a, CARD_W - 2 * a, CARD_H - 2 * a, ra) + rrectD(b, b, CARD_W - 2 * b, CARD_H - 2 * b, rb);
  const fill = d.lin([[0, lighten(base, 0.45)], [0.45, base], [1, darken(base, 0.35)]], 0, 0, 1, 1);
  d.add(p(ring(0, W, CARD_R, CARD_R - W * 0.6), { fill, 'fill-rule': 'evenodd' }));
  d.add(p(ring(0, 2.5, CARD_R, CARD_R - 2), { fill: darken(base, 0.55), 'fill-rule': 'evenodd' }));
  d.add(p(ring(3, 6, CARD_R - 3, CARD_R - 5), { fill: '#FFFFFF', 'fill-opacity': 0.35, 'fill-rule': 'evenodd' }));
  d.add(p(ring(W - 3, W, CARD_R - W * 0.6 + 2, CARD_R - W * 0.6), { fill: darken(base, 0.5), 'fill-opacity': 0.8, 'fill-rule': 'evenodd' }));
  d.add(p(ring(W, W + 3, CARD_R - W * 0.6, CARD_R - W * 0.6 - 2), { fill: '#000000', 'fill-opacity': 0.25, 'fill-rule': 'evenodd' }));
  if (r >= 1) {
    // Studs in the corners.
    for (const [x, y] of [[W / 2 + 4, W / 2 + 4], [CARD_W - W / 2 - 4, W / 2 + 4], [W / 2 + 4, CARD_H - W / 2 - 4], [CARD_W - W / 2 - 4, CARD_H - W / 2 - 4]]) {
      d.add(circle(x, y, 9, { fill: darken(base, 0.45) }));
      d.add(circle(x, y, 6.5, { fill: r === 3 ? '#FFFFFF' : lighten(base, 0.5) }));
      if (r === 3) d.add(circle(x, y, 4.5, { fill: P.enemy }));
    }
  }
  if (r >= 2) {
    // A gem at the top and bottom centre.
    for (const y of [W / 2, CARD_H - W / 2]) {
      d.add(p(polyD([[150, y - 12], [164, y], [150, y + 12], [136, y]]), { fill: darken(base, 0.5) }));
      d.add(p(polyD([[150, y - 9], [160, y], [150, y + 9], [140, y]]), { fill: r === 3 ? '#6FE3FF' : lighten(base, 0.55) }));
    }
  }
  if (r === 3) {
    // Shine: light streaks across the ring and sparkles.
    d.add(p(polyD([[44, 0], [60, 0], [44, 16], [28, 16]]), { fill: '#FFFFFF', 'fill-opacity': 0.55 }));
    d.add(p(polyD([[0, 86], [16, 70], [16, 92], [0, 108]]), { fill: '#FFFFFF', 'fill-opacity': 0.5 }));
    d.add(p(polyD([[CARD_W - 16, 300], [CARD_W, 284], [CARD_W, 300], [CARD_W - 16, 316]]), { fill: '#FFFFFF', 'fill-opacity': 0.4 }));
    for (const [x, y, s] of [[82, 7, 9], [CARD_W - 7, 150, 10], [7, 250, 8], [220, CARD_H - 7, 9]]) {
      d.add(p(polyD(starPts(x, y, s, s * 0.25, 4)), { fill: '#FFFFFF' }));
    }
  }
  return d;
}

// Faction emblem: a light round badge with the faction symbol in dark; the game tints all of it.
function emblem(f) {
  const d = new Doc(128, 128, `e${f}_`);
  d.add(circle(64, 67, 60, { fill: '#000000', 'fill-opacity': 0.3 }));
  d.add(circle(64, 64, 60, { fill: '#3A4260' }));
  d.add(circle(64, 64, 55, { fill: d.lin([[0, '#FFFFFF'], [1, '#D5DAE6']]) }));
  d.add(circle(64, 64, 45, { fill: d.lin([[0, '#E9ECF3'], [1, '#FFFFFF']]) }));
  const icon = gameIcon(emblemIcons[f]);
  d.add(place(recolor(icon.body, '#2B3350'), icon.w, icon.h, 26, 26, 76, 76));
  d.add(p(`M26 44A42 42 0 0 1 64 20`, { fill: 'none', stroke: '#FFFFFF', 'stroke-width': 5, 'stroke-linecap': 'round', 'stroke-opacity': 0.9 }));
  return d;
}

// Side mark behind the faction emblem, so that the two sides differ in shape as well as colour:
// the player's cards wear a smooth round ring, the opponent's a spiked one. The emblem covers the
// middle (a circle of radius 46 here), so only the rim shows.
function sideMark(side) {
  const d = new Doc(128, 128, `sm${side}_`);
  const color = side === 'player' ? P.player : P.enemy;
  const shape = side === 'player' ? circleD(64, 64, 52) : polyD(starPts(64, 64, 62, 44, 10));
  d.add(p(shape, { fill: P.ink, 'fill-opacity': 0.35, stroke: P.ink, 'stroke-opacity': 0.35, 'stroke-width': 8, 'stroke-linejoin': 'round', transform: 'translate(0 4)' }));
  d.add(p(shape, { fill: P.ink, stroke: P.ink, 'stroke-width': 8, 'stroke-linejoin': 'round' }));
  d.add(p(shape, { fill: d.lin([[0, lighten(color, 0.3)], [1, darken(color, 0.2)]]) }));
  if (side === 'player') {
    // Four studs on the ring, white, so that it reads as a ring of its own and not a shadow.
    for (const [x, y] of [[64, 16], [112, 64], [64, 112], [16, 64]]) d.add(circle(x, y, 5, { fill: '#FFFFFF', stroke: P.ink, 'stroke-width': 2 }));
  }
  return d;
}

// Indicator arrow, pointing up (outward for N); the card rotates it for the other directions.
function arrow(color) {
  const d = new Doc(128, 128, 'a');
  const shape = polyD([[64, 10], [114, 66], [84, 66], [84, 112], [44, 112], [44, 66], [14, 66]]);
  d.add(p(shape, { fill: P.ink, 'fill-opacity': 0.35, stroke: P.ink, 'stroke-opacity': 0.35, 'stroke-width': 16, 'stroke-linejoin': 'round', transform: 'translate(0 5)' }));
  d.add(p(shape, { fill: P.ink, stroke: P.ink, 'stroke-width': 16, 'stroke-linejoin': 'round' }));
  d.add(p(shape, { fill: d.lin([[0, lighten(color, 0.35)], [1, darken(color, 0.15)]]), stroke: color, 'stroke-width': 4, 'stroke-linejoin': 'round' }));
  d.add(p(polyD([[64, 22], [96, 58], [80, 58], [64, 40], [48, 58], [32, 58]]), { fill: '#FFFFFF', 'fill-opacity': 0.35 }));
  return d;
}

// Heal indicator: a drop with its tip pointing up, carrying a heart. The card turns the picture
// for each direction, so the symbol inside must read the same at any angle (a plus would turn
// into a cross on the diagonals).
function drop(color) {
  const d = new Doc(128, 128, 'h');
  const shape = 'M64 8C72 26 106 56 106 80A42 42 0 0 1 22 80C22 56 56 26 64 8Z';
  const heart = 'M64 104C54 96 42 87 42 75C42 67 48 62 54 62C58 62 62 64 64 68C66 64 70 62 74 62C80 62 86 67 86 75C86 87 74 96 64 104Z';
  d.add(p(shape, { fill: P.ink, 'fill-opacity': 0.35, stroke: P.ink, 'stroke-opacity': 0.35, 'stroke-width': 14, 'stroke-linejoin': 'round', transform: 'translate(0 5)' }));
  d.add(p(shape, { fill: P.ink, stroke: P.ink, 'stroke-width': 14, 'stroke-linejoin': 'round' }));
  d.add(p(shape, { fill: d.lin([[0, lighten(color, 0.4)], [1, darken(color, 0.12)]]) }));
  d.add(p(heart, { fill: P.ink, stroke: P.ink, 'stroke-width': 9, 'stroke-linejoin': 'round' }));
  d.add(p(heart, { fill: '#FFFFFF' }));
  d.add(p('M54 34C48 44 40 52 37 62', { fill: 'none', stroke: '#FFFFFF', 'stroke-opacity': 0.55, 'stroke-width': 6, 'stroke-linecap': 'round' }));
  return d;
}

// Dark plate behind an indicator number.
function plate() {
  const d = new Doc(96, 96, 'pl');
  d.add(p(rrectD(4, 8, 88, 86, 24), { fill: '#000000', 'fill-opacity': 0.3 }));
  d.add(p(rrectD(4, 4, 88, 86, 24), { fill: '#6B7BB5' }));
  d.add(p(rrectD(8, 8, 80, 78, 20), { fill: d.lin([[0, '#2A3564'], [1, P.night]]) }));
  d.add(p(rrectD(14, 12, 68, 10, 5), { fill: '#FFFFFF', 'fill-opacity': 0.12 }));
  return d;
}

// Health badges: heart-shield for heroes, crystal for spells, stone house for buildings.
function badge(kind, color) {
  const d = new Doc(128, 128, `hb${kind}`);
  const fill = d.lin([[0, lighten(color, 0.3)], [1, darken(color, 0.22)]]);
  let shape;
  let shine;
  if (kind === 'health') {
    shape = 'M64 118C40 100 10 78 10 46C10 24 26 10 44 10C54 10 60 15 64 22C68 15 74 10 84 10C102 10 118 24 118 46C118 78 88 100 64 118Z';
    shine = 'M26 40C26 30 32 23 42 22';
  } else if (kind === 'spell') {
    shape = polyD([[64, 6], [112, 40], [104, 96], [64, 122], [24, 96], [16, 40]]);
    shine = 'M30 44L60 22';
  } else {
    shape = polyD([[64, 8], [120, 52], [110, 52], [110, 118], [18, 118], [18, 52], [8, 52]]);
    shine = 'M30 62L30 70';
  }
  d.add(p(shape, { fill: P.ink, 'fill-opacity': 0.35, stroke: P.ink, 'stroke-opacity': 0.35, 'stroke-width': 10, 'stroke-linejoin': 'round', transform: 'translate(0 4)' }));
  d.add(p(shape, { fill: P.ink, stroke: P.ink, 'stroke-width': 10, 'stroke-linejoin': 'round' }));
  d.add(p(shape, { fill }));
  if (kind === 'spell') {
    // Facets.
    d.add(p(polyD([[64, 6], [112, 40], [64, 52], [16, 40]]), { fill: '#FFFFFF', 'fill-opacity': 0.22 }));
    d.add(p(polyD([[64, 122], [104, 96], [64, 88], [24, 96]]), { fill: '#000000', 'fill-opacity': 0.15 }));
  } else if (kind === 'structure') {
    // Stones in the wall, faint so that the number in front stays readable.
    d.add(p('M18 78H110M18 98H110M52 58V78M84 78V98M40 98V118M90 98V118', { stroke: darken(color, 0.45), 'stroke-width': 3, 'stroke-opacity': 0.5 }));
    d.add(p(polyD([[64, 16], [108, 50], [20, 50]]), { fill: '#FFFFFF', 'fill-opacity': 0.18 }));
  } else {
    d.add(p('M64 30C70 18 80 16 88 16', { fill: 'none', stroke: '#FFFFFF', 'stroke-opacity': 0.25, 'stroke-width': 5, 'stroke-linecap': 'round' }));
  }
  d.add(p(shine, { fill: 'none', stroke: '#FFFFFF', 'stroke-opacity': 0.7, 'stroke-width': 7, 'stroke-linecap': 'round' }));
  return d;
}

function disabledOverlay() {
  const d = new Doc(CARD_W, CARD_H, 'do');
  d.add(p(rrectD(0, 0, CARD_W, CARD_H, CARD_R), { fill: '#0E1226', 'fill-opacity': 0.62 }));
  return d;
}

// Soft shadow of a card: a 300 x 400 card centred in a 340 x 440 picture, 20 units of blur around.
function shadow() {
  const d = new Doc(CARD_W + 40, CARD_H + 40, 'sh');
  for (let i = 0; i < 8; i++) {
    const inset = i * 2.5;
    d.add(p(rrectD(inset, inset, CARD_W + 40 - 2 * inset, CARD_H + 40 - 2 * inset, CARD_R + 20 - inset), { fill: '#000000', 'fill-opacity': 0.07 }));
  }
  return d;
}

// The back of a card: night blue with a gold border and the nine-tile medallion.
function cardBack() {
  const d = new Doc(CARD_W, CARD_H, 'cb');
  const full = rrectD(0, 0, CARD_W, CARD_H, CARD_R);
  d.add(p(full, { fill: d.lin([[0, '#3B4C8C'], [1, '#1E2650']]) }));
  // Diamond lattice.
  const lines = [];
  for (let x = -400; x < 700; x += 40) lines.push(`M${x} 0L${x + 400} 400M${x + 400} 0L${x} 400`);
  d.add(p(lines.join(''), { stroke: '#FFFFFF', 'stroke-opacity': 0.06, 'stroke-width': 3 }));
  d.add(circle(150, 200, 150, { fill: d.radU([[0, '#6F86E0', 0.55], [1, '#6F86E0', 0]], 150, 200, 150) }));
  const gold = d.lin([[0, lighten(P.gold, 0.4)], [1, darken(P.gold, 0.3)]], 0, 0, 1, 1);
  d.add(p(rrectD(0, 0, CARD_W, CARD_H, CARD_R) + rrectD(14, 14, CARD_W - 28, CARD_H - 28, 18), { fill: gold, 'fill-rule': 'evenodd' }));
  d.add(p(rrectD(24, 24, CARD_W - 48, CARD_H - 48, 12) + rrectD(27, 27, CARD_W - 54, CARD_H - 54, 10), { fill: P.gold, 'fill-opacity': 0.6, 'fill-rule': 'evenodd' }));
  d.add(p(rrectD(0, 0, CARD_W, CARD_H, CARD_R) + rrectD(2.5, 2.5, CARD_W - 5, CARD_H - 5, CARD_R - 2), { fill: darken(P.gold, 0.6), 'fill-rule': 'evenodd' }));
  // Medallion with the 3 x 3 board.
  d.add(circle(150, 204, 86, { fill: '#000000', 'fill-opacity': 0.3 }));
  d.add(circle(150, 200, 86, { fill: gold }));
  d.add(circle(150, 200, 76, { fill: d.lin([[0, '#2E3A6E'], [1, P.night]]) }));
  const tileCols = [P.player, P.gold, P.enemy, P.gold, '#FFFFFF', P.gold, P.enemy, P.gold, P.player];
  for (let i = 0; i < 9; i++) {
    const x = 150 - 45 + (i % 3) * 31;
    const y = 200 - 45 + Math.floor(i / 3) * 31;
    d.add(p(rrectD(x, y, 28, 28, 6), { fill: tileCols[i], 'fill-opacity': i === 4 ? 0.95 : 0.85 }));
  }
  for (const [x, y] of [[46, 46], [254, 46], [46, 354], [254, 354]]) d.add(p(polyD(starPts(x, y, 12, 4, 4)), { fill: P.gold }));
  d.add(p('M40 130A130 130 0 0 1 120 60', { fill: 'none', stroke: '#FFFFFF', 'stroke-opacity': 0.12, 'stroke-width': 10, 'stroke-linecap': 'round' }));
  return d;
}

export function cardPictures() {
  const jobs = {};
  for (let f = 1; f <= 6; f++) {
    for (let n = 0; n <= 14; n++) jobs[`Cards/Icons/0${f}${String(n).padStart(2, '0')}.svg`] = () => cardIcon(f, n);
    for (let k = 0; k <= 3; k++) jobs[`Cards/Backgrounds/bg_${f}_${k}.svg`] = () => background(f, k);
    jobs[`Cards/Emblems/faction_${f}.svg`] = () => emblem(f);
  }
  for (let r = 0; r <= 3; r++) jobs[`Cards/Frames/frame_${r}.svg`] = () => frame(r);
  const arrows = { orange: P.damage, purple: P.spell, default: P.gold, blue: P.player, red: P.enemy };
  for (const [name, col] of Object.entries(arrows)) jobs[`Cards/Indicators/damage_${name}.svg`] = () => arrow(col);
  const drops = { purple: P.spell, blue: P.player, red: P.enemy, default: P.heal, orange: P.damage };
  for (const [name, col] of Object.entries(drops)) jobs[`Cards/Indicators/healing_${name}.svg`] = () => drop(col);
  for (const kind of ['health', 'spell', 'structure']) {
    jobs[`Cards/Indicators/${kind}_blue.svg`] = () => badge(kind, P.player);
    jobs[`Cards/Indicators/${kind}_red.svg`] = () => badge(kind, P.enemy);
  }
  jobs['Cards/Indicators/plate.svg'] = plate;
  jobs['Cards/Indicators/side_player.svg'] = () => sideMark('player');
  jobs['Cards/Indicators/side_enemy.svg'] = () => sideMark('enemy');
  jobs['Cards/disabled_overlay.svg'] = disabledOverlay;
  jobs['Cards/shadow.svg'] = shadow;
  jobs['Cards/card_back.svg'] = cardBack;
  return jobs;
}
