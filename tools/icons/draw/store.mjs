// Store pictures: the three card packs (whole, torn open, and the torn-off top), and the light of
// the pack opening (turning rays, the burst's glow, sparkles).

import { palette as P, rarities, lighten, darken } from '../palette.mjs';
import { Doc, g, p, circle, rrectD, polyD, starPts } from '../svglib.mjs';
import { starShape, coinShape } from './ui.mjs';

const W = 256;
const H = 340;
const LEFT = 20;
const RIGHT = 236;
const TOP = 30;
const BOTTOM = 310;
const TEAR = 66; // where the wrapper tears open

// Foil colours, from highlight to shadow, and the accent of each kind.
const LOOKS = {
  silver: { foil: ['#FFFFFF', '#D9DEE7', '#9AA3B5', '#EEF1F6', '#7C869A'], seal: '#B9C1CF', band: P.player, cards: 3 },
  gold: { foil: ['#FFF6CF', P.gold, '#B7791F', '#FFE08A', '#A86A12'], seal: '#E0A93A', band: P.enemy, cards: 6 },
  diamond: { foil: ['#E6FBFF', '#9CC8FF', '#7B6CF0', '#C9F0FF', '#6A3FD0'], seal: '#9DB6FF', band: '#FFFFFF', cards: 9 },
};

function zigzag(y, dir) {
  const pts = [];
  for (let i = 0; i <= 12; i++) pts.push([LEFT + i * 18, y + (i % 2 ? dir * 10 : 0)]);
  return pts;
}
// A torn edge between the two sides, jagged like foil ripped by hand.
function tear(y) {
  const pts = [];
  const steps = [0, 7, -5, 9, -3, 6, -8, 4, -6, 8, -4, 5, -7, 6, -2];
  for (let i = 0; i < steps.length; i++) pts.push([LEFT + (i * (RIGHT - LEFT)) / (steps.length - 1), y + steps[i]]);
  return pts;
}

function outlineWhole() {
  return polyD([...zigzag(TOP, -1), ...zigzag(BOTTOM, 1).reverse()]);
}
function outlineOpen() {
  return polyD([...tear(TEAR), ...zigzag(BOTTOM, 1).reverse()]);
}
function outlineTop() {
  return polyD([...zigzag(TOP, -1), ...tear(TEAR).reverse()]);
}

// A card back as it peeks from the pack.
function cardBack(d, cx, cy, angle, w = 96, h = 132) {
  const x = cx - w / 2;
  const y = cy - h / 2;
  return g(
    { transform: `rotate(${angle} ${cx} ${cy})` },
    p(rrectD(x - 3, y - 3, w + 6, h + 6, 14), { fill: P.ink }),
    p(rrectD(x, y, w, h, 11), { fill: d.lin([[0, '#3A4C8C'], [1, P.night]]) }),
    p(rrectD(x + 7, y + 7, w - 14, h - 14, 7), { fill: 'none', stroke: P.gold, 'stroke-width': 4 }),
    p(polyD(starPts(cx, cy, 22, 9, 4)), { fill: P.gold }),
  );
}

// The foil bag from its outline: metal stripes, rounded sides, seals, art, count pips, shine.
function foil(d, kind, outline, { seals = true, peek = false } = {}) {
  const look = LOOKS[kind];
  const [a, b, c, e, f] = look.foil;
  const parts = [];
  parts.push(p(outline, { fill: '#000000', 'fill-opacity': 0.3, transform: 'translate(0 10)' }));
  parts.push(p(outline, { fill: P.ink, stroke: P.ink, 'stroke-width': 12, 'stroke-linejoin': 'round' }));
  parts.push(p(outline, { fill: d.lin([[0, a], [0.22, b], [0.42, c], [0.58, e], [0.8, b], [1, f]], 0, 0, 1, 1) }));
  // The bag bulges: darker towards both sides.
  parts.push(p(outline, { fill: d.lin([[0, '#000000', 0.35], [0.18, '#000000', 0], [0.8, '#000000', 0], [1, '#000000', 0.4]], 0, 0, 1, 0) }));
  if (kind === 'diamond') {
    // Cut facets across the foil.
    for (const tri of [[[20, 70], [90, 70], [20, 150]], [[236, 90], [170, 150], [236, 210]], [[60, 250], [140, 270], [40, 300]], [[150, 60], [220, 60], [180, 110]]])
      parts.push(p(polyD(tri), { fill: '#FFFFFF', 'fill-opacity': 0.22 }));
  }
  if (seals) {
    parts.push(p(rrectD(LEFT, TOP, RIGHT - LEFT, 30, 0), { fill: look.seal, 'fill-opacity': 0.55 }));
    for (let x = 28; x < RIGHT; x += 10) parts.push(p(`M${x} ${TOP + 2}V${TOP + 28}`, { stroke: '#FFFFFF', 'stroke-opacity': 0.35, 'stroke-width': 3 }));
  }
  parts.push(p(rrectD(LEFT, BOTTOM - 30, RIGHT - LEFT, 30, 0), { fill: look.seal, 'fill-opacity': 0.55 }));
  for (let x = 28; x < RIGHT; x += 10) parts.push(p(`M${x} ${BOTTOM - 28}V${BOTTOM - 2}`, { stroke: '#FFFFFF', 'stroke-opacity': 0.35, 'stroke-width': 3 }));
  if (peek) {
    // The inside of the torn bag and the cards waiting in it.
    parts.push(p(polyD([...tear(TEAR), [RIGHT, TEAR + 22], [LEFT, TEAR + 22]]), { fill: P.ink, 'fill-opacity': 0.55 }));
  }
  // The art: three cards fanned behind the medallion.
  parts.push(cardBack(d, 96, 150, -16), cardBack(d, 160, 150, 16), cardBack(d, 128, 138, 0));
  parts.push(circle(128, 184, 50, { fill: P.ink }));
  parts.push(circle(128, 184, 44, { fill: d.lin([[0, '#2E3A6E'], [1, P.night]]) }));
  if (kind === 'diamond') {
    const gem = [[128, 152], [160, 172], [128, 218], [96, 172]];
    parts.push(p(polyD(gem), { fill: P.ink, stroke: P.ink, 'stroke-width': 8, 'stroke-linejoin': 'round' }));
    parts.push(p(polyD([[96, 172], [128, 152], [128, 218]]), { fill: '#9FE9FF' }));
    parts.push(p(polyD([[160, 172], [128, 152], [128, 218]]), { fill: '#5AA8FF' }));
    parts.push(p(polyD([[96, 172], [160, 172], [128, 182]]), { fill: '#E3FAFF' }));
    parts.push(p(polyD([[112, 162], [122, 156], [117, 172]]), { fill: '#FFFFFF' }));
  } else {
    parts.push(starShape(d, 128, 187, 36, kind === 'gold' ? P.gold : '#DDE3EE'));
  }
  // Band with one pip per card inside.
  parts.push(p(rrectD(LEFT, 240, RIGHT - LEFT, 32, 0), { fill: look.band, 'fill-opacity': 0.9 }));
  parts.push(p(`M${LEFT} 240H${RIGHT}M${LEFT} 272H${RIGHT}`, { stroke: P.ink, 'stroke-width': 4, 'stroke-opacity': 0.5 }));
  const n = look.cards;
  const pw = 12;
  const gap = 6;
  const x0 = 128 - (n * pw + (n - 1) * gap) / 2;
  const pip = kind === 'diamond' ? P.ink : '#FFFFFF';
  for (let i = 0; i < n; i++) parts.push(p(rrectD(x0 + i * (pw + gap), 248, pw, 16, 3), { fill: pip, 'fill-opacity': 0.9 }));
  // Shine streaks and glints.
  parts.push(p(polyD([[LEFT, 96], [64, 70], [LEFT + 6, 200]]), { fill: '#FFFFFF', 'fill-opacity': 0.3 }));
  parts.push(p(polyD([[RIGHT, 120], [RIGHT, 160], [200, 232], [188, 232]]), { fill: '#FFFFFF', 'fill-opacity': 0.22 }));
  for (const [x, y, s] of [[54, 110, 11], [206, 96, 13], [200, 214, 8]]) parts.push(p(polyD(starPts(x, y, s, s * 0.28, 4)), { fill: '#FFFFFF' }));
  return parts.join('');
}

function pack(kind) {
  const d = new Doc(W, H, `pk${kind}`);
  d.add(foil(d, kind, outlineWhole()));
  return d;
}

function packOpen(kind) {
  const d = new Doc(W, H, `po${kind}`);
  d.add(foil(d, kind, outlineOpen(), { seals: false, peek: true }));
  return d;
}

// The torn strip alone, cut to its own box.
function packTop(kind) {
  const look = LOOKS[kind];
  const d = new Doc(W, 72, `pt${kind}`);
  const outline = outlineTop();
  const [a, b, c] = look.foil;
  d.add(
    g(
      { transform: 'translate(0 -10)' },
      p(outline, { fill: P.ink, stroke: P.ink, 'stroke-width': 12, 'stroke-linejoin': 'round' }),
      p(outline, { fill: d.lin([[0, a], [0.5, b], [1, c]], 0, 0, 1, 0) }),
      p(rrectD(LEFT, TOP, RIGHT - LEFT, 30, 0), { fill: look.seal, 'fill-opacity': 0.55 }),
      ...Array.from({ length: 21 }, (_, i) => p(`M${28 + i * 10} ${TOP + 2}V${TOP + 28}`, { stroke: '#FFFFFF', 'stroke-opacity': 0.35, 'stroke-width': 3 })),
    ),
  );
  return d;
}

// Light rays turning behind the pack and behind a rare card; white, tinted in the game.
function rays() {
  const d = new Doc(512, 512, 'ry');
  const fill = d.radU([[0, '#FFFFFF', 0.95], [0.45, '#FFFFFF', 0.5], [1, '#FFFFFF', 0]], 256, 256, 256);
  const n = 14;
  let path = '';
  for (let i = 0; i < n; i++) {
    const a0 = (i * 2 * Math.PI) / n;
    const a1 = a0 + (Math.PI / n) * 0.9;
    path += polyD([[256, 256], [256 + 256 * Math.cos(a0), 256 + 256 * Math.sin(a0)], [256 + 256 * Math.cos(a1), 256 + 256 * Math.sin(a1)]]);
  }
  d.add(p(path, { fill }));
  d.add(circle(256, 256, 120, { fill: d.radU([[0, '#FFFFFF', 0.7], [1, '#FFFFFF', 0]], 256, 256, 120) }));
  return d;
}

function glow() {
  const d = new Doc(512, 512, 'gl');
  d.add(circle(256, 256, 256, { fill: d.radU([[0, '#FFFFFF', 1], [0.3, '#FFF6D8', 0.85], [0.65, lighten(P.gold, 0.4), 0.35], [1, P.gold, 0]], 256, 256, 256) }));
  return d;
}

function sparkle() {
  const d = new Doc(128, 128, 'sp');
  d.add(circle(64, 64, 40, { fill: d.radU([[0, '#FFFFFF', 0.8], [1, '#FFFFFF', 0]], 64, 64, 40) }));
  d.add(p(polyD(starPts(64, 64, 60, 10, 4)), { fill: '#FFFFFF' }));
  d.add(p(polyD(starPts(64, 64, 30, 7, 4, Math.PI / 4)), { fill: '#FFFFFF', 'fill-opacity': 0.8 }));
  return d;
}

// Star track previews. A card of a rarity: a card back in the rarity's colour with a question
// mark made of shapes (the card is drawn at random when claimed).
function rewardCard(rarity) {
  const col = rarities[rarity].color;
  const d = new Doc(256, 256, `rc${rarity}`);
  const x = 58;
  const y = 18;
  const w = 140;
  const h = 196;
  d.add(p(rrectD(x + 6, y + 12, w, h, 20), { fill: '#000000', 'fill-opacity': 0.3 }));
  d.add(p(rrectD(x - 5, y - 5, w + 10, h + 10, 22), { fill: P.ink }));
  d.add(p(rrectD(x, y, w, h, 18), { fill: d.lin([[0, lighten(col, 0.45)], [0.5, col], [1, darken(col, 0.35)]], 0, 0, 1, 1) }));
  d.add(p(rrectD(x + 12, y + 12, w - 24, h - 24, 10), { fill: d.lin([[0, '#3A4C8C'], [1, P.night0]]) }));
  // A question mark: a hook and a dot.
  const cx = 128;
  d.add(p(`M${cx - 28} 96C${cx - 28} 66 ${cx + 30} 62 ${cx + 30} 92C${cx + 30} 114 ${cx} 112 ${cx} 136`, { fill: 'none', stroke: P.ink, 'stroke-width': 26, 'stroke-linecap': 'round' }));
  d.add(p(`M${cx - 28} 96C${cx - 28} 66 ${cx + 30} 62 ${cx + 30} 92C${cx + 30} 114 ${cx} 112 ${cx} 136`, { fill: 'none', stroke: lighten(col, 0.55), 'stroke-width': 16, 'stroke-linecap': 'round' }));
  d.add(circle(cx, 166, 13, { fill: P.ink }));
  d.add(circle(cx, 166, 8, { fill: lighten(col, 0.55) }));
  for (const [sx, sy, s] of [[x + 4, y + 26, 12], [x + w - 2, y + h - 30, 14]]) d.add(p(polyD(starPts(sx, sy, s, s * 0.28, 4)), { fill: '#FFFFFF' }));
  return d;
}

// Gold: a pile of coins.
function rewardCoins() {
  const d = new Doc(256, 256, 'rco');
  for (const [cx, cy, r] of [[84, 150, 58], [172, 150, 58], [128, 104, 66]]) d.add(coinShape(d, cx, cy, r));
  for (const [sx, sy, s] of [[40, 70, 12], [214, 84, 14]]) d.add(p(polyD(starPts(sx, sy, s, s * 0.28, 4)), { fill: '#FFFFFF' }));
  return d;
}

// A pack reward: the pack itself, centred in a square.
function rewardPack(kind) {
  const d = new Doc(256, 256, `rp${kind}`);
  d.add(g({ transform: 'translate(38 0) scale(0.7529)' }, foil(d, kind, outlineWhole())));
  return d;
}

export function storePictures() {
  const out = {};
  for (const kind of ['silver', 'gold', 'diamond']) {
    out[`UI/pack_${kind}.svg`] = () => pack(kind);
    out[`UI/pack_${kind}_open.svg`] = () => packOpen(kind);
    out[`UI/pack_${kind}_top.svg`] = () => packTop(kind);
  }
  for (const [r, name] of [[0, 'COMMON'], [1, 'RARE'], [2, 'EPIC'], [3, 'LEGENDARY']]) out[`Rewards/${name}_reward.svg`] = () => rewardCard(r);
  for (const kind of ['silver', 'gold', 'diamond']) out[`Rewards/${kind.toUpperCase()}_reward.svg`] = () => rewardPack(kind);
  out['Rewards/COINS_reward.svg'] = rewardCoins;
  out['UI/rays.svg'] = rays;
  out['UI/glow.svg'] = glow;
  out['UI/sparkle.svg'] = sparkle;
  return out;
}
