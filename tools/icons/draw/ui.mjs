// UI pictures: symbols (star, coin, clock...), nine-slice panels and buttons, backdrops (the packs
// are in store.mjs).

import { palette as P, lighten, darken, mix } from '../palette.mjs';
import { Doc, g, p, circle, ellipse, rect, rrectD, rrect2D, circleD, polyD, starPts, ngonPts, gearD, recolor, outlineOf, place } from '../svglib.mjs';
import { factions } from '../palette.mjs';
import { bonusIcons } from '../choices.mjs';
import { gameIcon, emoji } from './sources.mjs';

// A faceted five-pointed star: alternate light and dark faces from the centre give it a bevel.
export function starShape(d, cx, cy, R, base = P.gold) {
  const outer = starPts(cx, cy, R, R * 0.5);
  const inner = starPts(cx, cy, R * 0.84, R * 0.42);
  const rim = darken(base, 0.22);
  const parts = [];
  parts.push(p(polyD(starPts(cx, cy + R * 0.07, R, R * 0.5)), { fill: P.ink, 'fill-opacity': 0.28, stroke: P.ink, 'stroke-opacity': 0.28, 'stroke-width': R * 0.16, 'stroke-linejoin': 'round' }));
  parts.push(p(polyD(outer), { fill: rim, stroke: rim, 'stroke-width': R * 0.16, 'stroke-linejoin': 'round' }));
  const light = lighten(base, 0.45);
  const mid = base;
  for (let i = 0; i < 10; i++) {
    const a = inner[i];
    const b = inner[(i + 1) % 10];
    // Faces on the upper left catch the light.
    const mx = (a[0] + b[0]) / 2 - cx;
    const my = (a[1] + b[1]) / 2 - cy;
    const lit = -mx * 0.6 - my * 0.8 > 0;
    const col = i % 2 === 0 ? (lit ? light : lighten(base, 0.15)) : lit ? mid : darken(base, 0.08);
    parts.push(p(polyD([[cx, cy], a, b]), { fill: col, stroke: col, 'stroke-width': 1, 'stroke-linejoin': 'round' }));
  }
  parts.push(ellipse(cx - R * 0.3, cy - R * 0.28, R * 0.13, R * 0.07, { fill: '#FFFFFF', 'fill-opacity': 0.75, transform: `rotate(-35 ${cx - R * 0.3} ${cy - R * 0.28})` }));
  return parts.join('');
}

// A gold coin with thickness, a rim, an embossed star and a shine.
export function coinShape(d, cx, cy, R) {
  const edge = darken(P.gold, 0.35);
  const rim = darken(P.gold, 0.12);
  const face = d.lin([[0, lighten(P.gold, 0.35)], [1, darken(P.gold, 0.05)]], 0, 0, 0.3, 1);
  const inner = d.lin([[0, darken(P.gold, 0.1)], [1, lighten(P.gold, 0.25)]], 0, 0, 0.3, 1);
  return [
    ellipse(cx, cy + R * 0.16, R, R * 0.96, { fill: P.ink, 'fill-opacity': 0.25 }),
    ellipse(cx, cy + R * 0.09, R, R * 0.96, { fill: edge }),
    circle(cx, cy, R, { fill: rim }),
    circle(cx, cy, R * 0.9, { fill: face }),
    circle(cx, cy, R * 0.7, { fill: inner }),
    p(polyD(starPts(cx, cy + R * 0.03, R * 0.46, R * 0.22)), { fill: darken(P.gold, 0.18), stroke: darken(P.gold, 0.18), 'stroke-width': R * 0.06, 'stroke-linejoin': 'round' }),
    p(polyD(starPts(cx, cy, R * 0.42, R * 0.2)), { fill: lighten(P.gold, 0.5), stroke: lighten(P.gold, 0.5), 'stroke-width': R * 0.05, 'stroke-linejoin': 'round' }),
    crescent(cx, cy, R * 0.8, -150, -60, R * 0.09, '#FFFFFF', 0.7),
  ].join('');
}

// A thin light crescent along a circle of radius r between two angles (degrees): a shine.
export function crescent(cx, cy, r, a0, a1, thick, color, opacity) {
  const rad = (a) => (a * Math.PI) / 180;
  const pt = (rr, a) => [cx + rr * Math.cos(rad(a)), cy + rr * Math.sin(rad(a))];
  const [x0, y0] = pt(r, a0);
  const [x1, y1] = pt(r, a1);
  const [x2, y2] = pt(r - thick, a1);
  const [x3, y3] = pt(r - thick, a0);
  const d = `M${x0} ${y0}A${r} ${r} 0 0 1 ${x1} ${y1}L${x2} ${y2}A${r - thick} ${r - thick} 0 0 0 ${x3} ${y3}Z`;
  return p(d, { fill: color, 'fill-opacity': opacity, stroke: color, 'stroke-opacity': opacity, 'stroke-width': thick * 0.6, 'stroke-linejoin': 'round' });
}

function star() {
  const d = new Doc(256, 256);
  d.add(starShape(d, 128, 132, 112));
  return d;
}

// The winner's highlight on the result's score board: a soft gold glow with a clean faceted star
// in front, shown behind the winning side's score tile so that its points stand out around it.
function winnerStar() {
  const d = new Doc(512, 512, 'ws');
  d.add(circle(256, 256, 256, { fill: d.radU([[0, lighten(P.gold, 0.6), 0.9], [0.55, P.gold, 0.45], [1, P.gold, 0]], 256, 256, 256) }));
  d.add(starShape(d, 256, 262, 212));
  return d;
}

function coin() {
  const d = new Doc(256, 256);
  d.add(coinShape(d, 128, 120, 108));
  return d;
}

// The splash clock: round so that it spins cleanly, bold rim, big ticks, two chunky hands.
function clock() {
  const d = new Doc(256, 256);
  const cx = 128;
  const cy = 128;
  const rimG = d.lin([[0, lighten(P.player, 0.25)], [1, darken(P.player, 0.25)]]);
  const faceG = d.radU([[0, '#FFFFFF'], [0.8, P.cream], [1, '#E9E2D2']], cx - 20, cy - 24, 110);
  d.add(circle(cx, cy + 7, 118, { fill: P.ink, 'fill-opacity': 0.3 }));
  d.add(circle(cx, cy, 118, { fill: darken(P.player, 0.45) }));
  d.add(circle(cx, cy, 112, { fill: rimG }));
  d.add(crescent(cx, cy, 106, -160, -70, 8, '#FFFFFF', 0.55));
  d.add(circle(cx, cy, 88, { fill: darken(P.player, 0.45) }));
  d.add(circle(cx, cy, 84, { fill: faceG }));
  for (let i = 0; i < 12; i++) {
    const a = (i * Math.PI) / 6;
    const big = i % 3 === 0;
    const r0 = big ? 60 : 66;
    const r1 = 74;
    d.add(p(`M${cx + r0 * Math.sin(a)} ${cy - r0 * Math.cos(a)}L${cx + r1 * Math.sin(a)} ${cy - r1 * Math.cos(a)}`, { stroke: big ? P.ink : mix(P.ink, P.cream, 0.45), 'stroke-width': big ? 10 : 6, 'stroke-linecap': 'round' }));
  }
  const hand = (len, ang, w, col) => {
    const a = (ang * Math.PI) / 180;
    return p(`M${cx - 10 * Math.sin(a)} ${cy + 10 * Math.cos(a)}L${cx + len * Math.sin(a)} ${cy - len * Math.cos(a)}`, { stroke: col, 'stroke-width': w, 'stroke-linecap': 'round' });
  };
  d.add(hand(42, 300, 16, P.ink));
  d.add(hand(62, 30, 11, P.enemy));
  d.add(circle(cx, cy, 13, { fill: P.ink }));
  d.add(circle(cx, cy, 6, { fill: P.gold }));
  return d;
}

// Nine-slice panel: every corner detail lies within 48 units of the edges.
function panel() {
  const d = new Doc(256, 256);
  const body = d.lin([[0, lighten(P.panel, 0.08)], [1, darken(P.panel, 0.06)]]);
  d.add(p(rrectD(6, 12, 244, 240, 36), { fill: '#000000', 'fill-opacity': 0.18 }));
  d.add(p(rrectD(6, 9, 244, 240, 36), { fill: '#000000', 'fill-opacity': 0.2 }));
  d.add(p(rrectD(6, 4, 244, 240, 36), { fill: P.panelRim }));
  d.add(p(rrectD(10, 8, 236, 232, 32), { fill: body }));
  d.add(p(rrectD(18, 14, 220, 10, 5), { fill: '#FFFFFF', 'fill-opacity': 0.06 }));
  return d;
}

// Full-screen night backdrop with soft glows, faint stars and low hills.
// The menu is drawn at three widths (all 2400 high) so that tablets and wider phones get a
// backdrop of their own shape instead of a stretched one; the match uses the reference shape.
function backdrop(variant, W = 1080) {
  const H = 2400;
  const k = W / 1080;
  const d = new Doc(W, H);
  d.add(rect(0, 0, W, H, 0, { fill: d.lin([[0, P.night], [0.55, mix(P.night, P.nightLight, 0.6)], [1, P.nightLight]]) }));
  const glow = (cx, cy, r, col, op) => circle(cx, cy, r, { fill: d.radU([[0, col, op], [1, col, 0]], cx, cy, r) });
  if (variant === 'menu') {
    d.add(glow(540 * k, 700, 700 * Math.max(1, k * 0.85), '#5B74C9', 0.35));
    d.add(glow(120 * k, 260, 380, '#8E6CF0', 0.22));
    d.add(glow(980 * k, 1500, 460, P.player, 0.18));
  } else {
    d.add(glow(540, 1180, 820, '#5B74C9', 0.32));
    d.add(glow(900, 240, 360, P.enemy, 0.12));
    d.add(glow(180, 2150, 420, P.player, 0.16));
  }
  // Stars: a fixed scatter so the picture does not change from run to run.
  let seed = variant === 'menu' ? 7 : 11;
  const rnd = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
  for (let i = 0; i < Math.round(70 * k); i++) {
    const x = rnd() * W;
    const y = rnd() * H * 0.62;
    const r = 2 + rnd() * 4;
    d.add(circle(x, y, r, { fill: '#FFFFFF', 'fill-opacity': 0.15 + rnd() * 0.35 }));
  }
  for (const [x, y, s] of variant === 'menu' ? [[180, 420, 26], [880, 300, 20], [760, 900, 16]] : [[140, 520, 20], [930, 760, 16]]) {
    d.add(p(polyD(starPts(x * k, y, s, s * 0.28, 4)), { fill: '#FFFFFF', 'fill-opacity': 0.5 }));
  }
  // Two bands of rounded hills at the bottom.
  const hills = (y0, amp, col, op, phase) => {
    let dd = `M0 ${H}L0 ${y0}`;
    const n = Math.round(4 * k);
    for (let i = 0; i < n; i++) {
      const x0 = (i * W) / n;
      const x1 = ((i + 1) * W) / n;
      const peak = y0 - amp * (0.6 + 0.4 * Math.sin(i * 1.7 + phase));
      dd += `Q${(x0 + x1) / 2} ${peak - amp * 0.6} ${x1} ${y0 - (i % 2 ? amp * 0.2 : 0)}`;
    }
    dd += `L${W} ${H}Z`;
    return p(dd, { fill: col, 'fill-opacity': op });
  };
  d.add(hills(1960, 120, '#3A4C85', 0.45, 0.3));
  d.add(hills(2140, 90, P.night, 0.35, 1.9));
  return d;
}

// ---- Symbols drawn as white glyphs with a dark outline and shadow (they sit on any button) ----

// Draws path data `shape` (filled) and/or `lines` (stroked) as a glyph.
function glyph(d, { shape, lines, lineW = 20, color = '#FFFFFF', outline = 10, rule }) {
  const parts = [];
  const layer = (col, extra, dy, op) => {
    const a = { transform: dy ? `translate(0 ${dy})` : undefined, opacity: op };
    const inner = [];
    if (shape) inner.push(p(shape, { fill: col, stroke: extra ? col : undefined, 'stroke-width': extra || undefined, 'stroke-linejoin': 'round', 'fill-rule': rule }));
    if (lines) inner.push(p(lines, { fill: 'none', stroke: col, 'stroke-width': lineW + (extra || 0), 'stroke-linecap': 'round', 'stroke-linejoin': 'round' }));
    return g(a, ...inner);
  };
  parts.push(layer(P.ink, outline * 2, 8, 0.35));
  parts.push(layer(P.ink, outline * 2, 0));
  parts.push(layer(color, 0, 0));
  return parts.join('');
}

function gear() {
  const d = new Doc(256, 256);
  d.add(glyph(d, { shape: gearD(128, 124, 78, 104, 8) + circleD(128, 124, 34), rule: 'evenodd', color: '#EEF1F8' }));
  d.add(circle(128, 124, 58, { fill: 'none', stroke: '#C5CBD9', 'stroke-width': 6 }));
  return d;
}

function close() {
  const d = new Doc(256, 256);
  d.add(circle(128, 136, 108, { fill: P.ink, 'fill-opacity': 0.35 }));
  d.add(circle(128, 128, 108, { fill: P.ink }));
  d.add(circle(128, 128, 100, { fill: d.lin([[0, lighten(P.enemy, 0.25)], [1, darken(P.enemy, 0.25)]]) }));
  d.add(crescent(128, 128, 92, -160, -60, 10, '#FFFFFF', 0.45));
  d.add(glyph(d, { lines: 'M88 88L168 168M168 88L88 168', lineW: 30, outline: 6 }));
  return d;
}

// Chunky gold arrow pointing right; the others are turned copies.
function arrowPic(rot) {
  const d = new Doc(256, 256);
  const shape = polyD([[224, 128], [120, 30], [120, 82], [36, 82], [36, 174], [120, 174], [120, 226]]);
  const body = glyph(d, { shape, color: d.lin([[0, lighten(P.gold, 0.45)], [1, darken(P.gold, 0.1)]]), outline: 12 });
  d.add(g({ transform: `rotate(${rot} 128 128)` }, body));
  return d;
}

function play() {
  const d = new Doc(256, 256);
  d.add(glyph(d, { shape: 'M86 44L206 118Q222 128 206 138L86 212Q66 224 66 200V56Q66 32 86 44Z' }));
  return d;
}

function check() {
  const d = new Doc(256, 256);
  d.add(circle(128, 136, 108, { fill: P.ink, 'fill-opacity': 0.35 }));
  d.add(circle(128, 128, 108, { fill: P.ink }));
  d.add(circle(128, 128, 100, { fill: d.lin([[0, lighten(P.heal, 0.25)], [1, darken(P.heal, 0.3)]]) }));
  d.add(crescent(128, 128, 92, -160, -60, 10, '#FFFFFF', 0.45));
  d.add(glyph(d, { lines: 'M76 132L112 168L184 92', lineW: 30, outline: 6 }));
  return d;
}

// A gold padlock.
export function padlockShape(d, cx, cy, s) {
  const body = d.lin([[0, lighten(P.gold, 0.35)], [1, darken(P.gold, 0.2)]]);
  const steel = d.lin([[0, '#E6EAF2'], [1, '#8C95A8']]);
  const u = (v) => v * s;
  return [
    p(rrectD(cx - u(78), cy - u(6) + u(8), u(156), u(118), u(24)), { fill: P.ink, 'fill-opacity': 0.3 }),
    p(`M${cx - u(50)} ${cy}V${cy - u(40)}A${u(50)} ${u(50)} 0 0 1 ${cx + u(50)} ${cy - u(40)}V${cy}`, { fill: 'none', stroke: P.ink, 'stroke-width': u(40), 'stroke-linecap': 'round' }),
    p(`M${cx - u(50)} ${cy}V${cy - u(40)}A${u(50)} ${u(50)} 0 0 1 ${cx + u(50)} ${cy - u(40)}V${cy}`, { fill: 'none', stroke: steel, 'stroke-width': u(24), 'stroke-linecap': 'round' }),
    p(rrectD(cx - u(78), cy - u(6), u(156), u(118), u(24)), { fill: P.ink }),
    p(rrectD(cx - u(70), cy + u(2), u(140), u(102), u(18)), { fill: body }),
    p(rrectD(cx - u(60), cy + u(10), u(120), u(12), u(6)), { fill: '#FFFFFF', 'fill-opacity': 0.4 }),
    circle(cx, cy + u(46), u(15), { fill: darken(P.gold, 0.65) }),
    p(polyD([[cx - u(8), cy + u(50)], [cx + u(8), cy + u(50)], [cx + u(11), cy + u(82)], [cx - u(11), cy + u(82)]]), { fill: darken(P.gold, 0.65) }),
  ].join('');
}

function lock() {
  const d = new Doc(256, 256);
  d.add(padlockShape(d, 128, 116, 1));
  return d;
}

// Music and sound switches: white glyphs, the "off" pictures crossed out in red.
function music(on) {
  const d = new Doc(256, 256);
  const notes = 'M96 60L196 36V172A30 26 0 1 1 172 146V84L112 98V190A30 26 0 1 1 88 164V60Z';
  d.add(glyph(d, { shape: notes }));
  if (!on) d.add(glyph(d, { lines: 'M52 52L204 204', lineW: 22, color: P.enemy, outline: 8 }));
  return d;
}

function sound(on) {
  const d = new Doc(256, 256);
  const speaker = 'M36 100H78L134 54V202L78 156H36Z';
  if (on) d.add(glyph(d, { shape: speaker, lines: 'M164 96A44 44 0 0 1 164 160M188 68A84 84 0 0 1 188 188', lineW: 18 }));
  else {
    d.add(glyph(d, { shape: speaker }));
    d.add(glyph(d, { lines: 'M162 96L222 156M222 96L162 156', lineW: 20, color: P.enemy, outline: 8 }));
  }
  return d;
}

// ---- Colour objects ----

// A colour emoji standing on a soft shadow.
function emojiPic(name, { shadow = true, box = [20, 12, 216, 216] } = {}) {
  const d = new Doc(256, 256);
  const e = emoji(name);
  if (shadow) d.add(ellipse(128, 234, 84, 14, { fill: P.ink, 'fill-opacity': 0.3 }));
  d.add(place(e.body, e.w, e.h, ...box));
  return d;
}

function anvil() {
  const d = new Doc(256, 256);
  const icon = gameIcon('anvil');
  const fill = d.lin([[0, '#EEF2F8'], [0.5, '#AEB8CA'], [1, '#76819A']]);
  d.add(ellipse(128, 214, 100, 16, { fill: P.ink, 'fill-opacity': 0.3 }));
  d.add(place([outlineOf(icon.body, P.ink, 26), recolor(icon.body, fill)].join(''), icon.w, icon.h, 8, 0, 240, 240));
  d.add(p('M64 88H176', { stroke: '#FFFFFF', 'stroke-opacity': 0.6, 'stroke-width': 6, 'stroke-linecap': 'round' }));
  return d;
}

function chest() {
  const d = new Doc(256, 256);
  const wood = d.lin([[0, lighten(P.wood, 0.2)], [1, darken(P.wood, 0.2)]]);
  const woodDark = darken(P.wood, 0.35);
  const gold = d.lin([[0, lighten(P.gold, 0.4)], [1, darken(P.gold, 0.2)]]);
  d.add(ellipse(128, 226, 104, 14, { fill: P.ink, 'fill-opacity': 0.3 }));
  // Body.
  d.add(p(rrectD(28, 112, 200, 108, 16), { fill: P.ink }));
  d.add(p(rrectD(34, 118, 188, 96, 12), { fill: wood }));
  d.add(p('M34 150H222M34 184H222', { stroke: woodDark, 'stroke-width': 4, 'stroke-opacity': 0.6 }));
  // Lid.
  d.add(p('M28 118V84C28 50 58 34 128 34C198 34 228 50 228 84V118Z', { fill: P.ink }));
  d.add(p('M35 112V86C35 58 62 42 128 42C194 42 221 58 221 86V112Z', { fill: wood }));
  d.add(p('M44 78C60 56 96 50 128 50', { fill: 'none', stroke: '#FFFFFF', 'stroke-opacity': 0.35, 'stroke-width': 7, 'stroke-linecap': 'round' }));
  // Gold bands and corners.
  for (const x of [62, 194]) {
    d.add(p(rrectD(x - 13, 38, 26, 180, 6), { fill: P.ink }));
    d.add(p(rrectD(x - 9, 42, 18, 172, 4), { fill: gold }));
  }
  d.add(p(rrectD(28, 106, 200, 20, 6), { fill: P.ink }));
  d.add(p(rrectD(32, 110, 192, 12, 4), { fill: gold }));
  // Lock plate.
  d.add(p(rrectD(104, 100, 48, 58, 10), { fill: P.ink }));
  d.add(p(rrectD(108, 104, 40, 50, 8), { fill: gold }));
  d.add(circle(128, 124, 7, { fill: darken(P.gold, 0.65) }));
  d.add(p('M124 128H132L134 144H122Z', { fill: darken(P.gold, 0.65) }));
  d.add(p(polyD(starPts(200, 30, 16, 4, 4)), { fill: '#FFFFFF' }));
  d.add(p(polyD(starPts(42, 44, 10, 3, 4)), { fill: '#FFFFFF', 'fill-opacity': 0.85 }));
  return d;
}

function sell() {
  const d = new Doc(256, 256);
  const e = emoji('money-bag');
  d.add(ellipse(128, 236, 96, 14, { fill: P.ink, 'fill-opacity': 0.3 }));
  d.add(place(e.body, e.w, e.h, 14, 8, 200, 200));
  d.add(coinShape(d, 196, 196, 40));
  d.add(coinShape(d, 160, 214, 32));
  return d;
}

// A market stall with a striped awning.
function shop() {
  const d = new Doc(256, 256);
  d.add(ellipse(128, 234, 100, 14, { fill: P.ink, 'fill-opacity': 0.3 }));
  // Posts and counter.
  d.add(p(rrectD(40, 90, 16, 130, 6), { fill: P.ink }));
  d.add(p(rrectD(200, 90, 16, 130, 6), { fill: P.ink }));
  d.add(p(rrectD(44, 90, 8, 126, 4), { fill: lighten(P.wood, 0.1) }));
  d.add(p(rrectD(204, 90, 8, 126, 4), { fill: lighten(P.wood, 0.1) }));
  d.add(p(rrectD(28, 160, 200, 64, 12), { fill: P.ink }));
  d.add(p(rrectD(34, 166, 188, 52, 8), { fill: d.lin([[0, lighten(P.wood, 0.2)], [1, darken(P.wood, 0.15)]]) }));
  d.add(p('M34 184H222', { stroke: darken(P.wood, 0.35), 'stroke-width': 4, 'stroke-opacity': 0.6 }));
  // Goods on the counter: a coin, a gem and a card.
  d.add(p(rrectD(140, 118, 36, 46, 6), { fill: P.ink, transform: 'rotate(12 158 141)' }));
  d.add(p(rrectD(144, 122, 28, 38, 4), { fill: P.player, transform: 'rotate(12 158 141)' }));
  d.add(coinShape(d, 92, 144, 20));
  // Awning: six stripes in red and white with a scalloped edge.
  const n = 6;
  const stripe = (i) => {
    const t0 = 48 + (i * 160) / n;
    const t1 = 48 + ((i + 1) * 160) / n;
    const b0 = 24 + (i * 208) / n;
    const b1 = 24 + ((i + 1) * 208) / n;
    const r = (b1 - b0) / 2;
    return `M${t0} 26L${t1} 26L${b1} 74A${r} ${r} 0 0 1 ${b0} 74Z`;
  };
  const all = Array.from({ length: n }, (_, i) => stripe(i)).join('');
  d.add(p(all, { fill: P.ink, stroke: P.ink, 'stroke-width': 12, 'stroke-linejoin': 'round' }));
  for (let i = 0; i < n; i++) d.add(p(stripe(i), { fill: i % 2 ? '#FFFFFF' : P.enemy }));
  d.add(p('M52 34H204', { stroke: '#FFFFFF', 'stroke-opacity': 0.45, 'stroke-width': 5, 'stroke-linecap': 'round' }));
  return d;
}

// Three fanned cards: the collection.
function cardsPic() {
  const d = new Doc(256, 256);
  d.add(ellipse(128, 234, 96, 14, { fill: P.ink, 'fill-opacity': 0.3 }));
  const cardAt = (rot, top, bottom, extra = '') =>
    g({ transform: `rotate(${rot} 128 210)` },
      p(rrectD(78, 40, 100, 140, 14), { fill: P.ink, stroke: P.ink, 'stroke-width': 12, 'stroke-linejoin': 'round' }),
      p(rrectD(78, 40, 100, 140, 14), { fill: d.lin([[0, top], [1, bottom]]) }),
      p(rrectD(86, 48, 84, 124, 9) + rrectD(91, 53, 74, 114, 6), { fill: '#FFFFFF', 'fill-opacity': 0.5, 'fill-rule': 'evenodd' }),
      extra);
  d.add(cardAt(-24, lighten(P.player, 0.2), darken(P.player, 0.25)));
  d.add(cardAt(0, lighten(P.spell, 0.2), darken(P.spell, 0.25)));
  d.add(cardAt(22, lighten(P.gold, 0.3), darken(P.gold, 0.2), starShape(d, 128, 112, 34, '#FFFFFF').replace(/#FFFFFF/g, '#FFFFFF')));
  return d;
}

function emoteButton() {
  const d = new Doc(256, 256);
  const bubble = 'M128 28C190 28 232 64 232 112C232 160 190 196 128 196C114 196 102 194 90 190L44 220L56 176C36 160 24 138 24 112C24 64 66 28 128 28Z';
  d.add(p(bubble, { fill: P.ink, 'fill-opacity': 0.35, transform: 'translate(0 8)', stroke: P.ink, 'stroke-opacity': 0.35, 'stroke-width': 16, 'stroke-linejoin': 'round' }));
  d.add(p(bubble, { fill: P.ink, stroke: P.ink, 'stroke-width': 16, 'stroke-linejoin': 'round' }));
  d.add(p(bubble, { fill: d.lin([[0, '#FFFFFF'], [1, '#DCE3F2']]) }));
  d.add(circle(128, 112, 58, { fill: P.ink }));
  d.add(circle(128, 112, 52, { fill: d.lin([[0, '#FFD96A'], [1, '#F6B33A']]) }));
  d.add(ellipse(108, 98, 8, 12, { fill: P.ink }));
  d.add(ellipse(148, 98, 8, 12, { fill: P.ink }));
  d.add(p('M98 124Q128 154 158 124', { fill: 'none', stroke: P.ink, 'stroke-width': 10, 'stroke-linecap': 'round' }));
  return d;
}

function handPointer() {
  const d = new Doc(256, 256);
  const e = emoji('backhand-index-pointing-up');
  const body = [
    g({ transform: 'translate(0 1.2)', opacity: 0.35 }, outlineOf(e.body, P.ink, 3)),
    outlineOf(e.body, '#FFFFFF', 2.4),
    e.body,
  ].join('');
  d.add(place(body, e.w, e.h, 16, 8, 224, 224));
  return d;
}

// ---- Bars, panels, buttons, bubble ----

function timerBarBg() {
  const d = new Doc(512, 48);
  d.add(p(rrectD(0, 2, 512, 46, 23), { fill: '#000000', 'fill-opacity': 0.25 }));
  d.add(p(rrectD(0, 0, 512, 44, 22), { fill: P.panelRim }));
  d.add(p(rrectD(4, 4, 504, 36, 18), { fill: d.lin([[0, '#0E1430'], [1, '#1E2852']]) }));
  return d;
}

function timerBarFill() {
  const d = new Doc(512, 48);
  d.add(p(rrectD(4, 4, 504, 36, 18), { fill: d.lin([[0, '#FFFFFF'], [1, '#C9D2E6']]) }));
  d.add(p(rrectD(16, 9, 480, 9, 4.5), { fill: '#FFFFFF', 'fill-opacity': 0.8 }));
  return d;
}

// The slider knob: a round white button with a gold heart, dark rim and a soft shadow.
function sliderKnob() {
  const d = new Doc(128, 128);
  d.add(circle(64, 69, 56, { fill: '#000000', 'fill-opacity': 0.3 }));
  d.add(circle(64, 64, 56, { fill: P.ink }));
  d.add(circle(64, 64, 50, { fill: d.lin([[0, '#FFFFFF'], [1, '#C9D2E6']]) }));
  d.add(circle(64, 64, 22, { fill: d.lin([[0, lighten(P.gold, 0.2)], [1, darken(P.gold, 0.2)]]) }));
  return d;
}

// Nine-slice button: 3D lip at the bottom, gloss at the top. Every curve lies within 48 units of
// the edges, so stretching the middle never bends a corner.
function button(top, bottom, rim) {
  const d = new Doc(256, 256);
  d.add(p(rrectD(4, 14, 248, 238, 36), { fill: '#000000', 'fill-opacity': 0.25 }));
  d.add(p(rrectD(4, 4, 248, 240, 36), { fill: P.ink }));
  d.add(p(rrectD(8, 8, 240, 234, 32), { fill: darken(bottom, 0.3) }));
  d.add(p(rrect2D(8, 8, 240, 222, 32, 22), { fill: rim }));
  d.add(p(rrect2D(13, 13, 230, 210, 27, 15), { fill: d.lin([[0, top], [1, bottom]]) }));
  d.add(p(rrectD(24, 18, 208, 28, 14), { fill: '#FFFFFF', 'fill-opacity': 0.28 }));
  return d;
}

function bubbleOf(shape) {
  const d = new Doc(256, 256);
  d.add(p(shape, { fill: '#000000', 'fill-opacity': 0.25, transform: 'translate(0 8)' }));
  d.add(p(shape, { fill: P.ink, stroke: P.ink, 'stroke-width': 10, 'stroke-linejoin': 'round' }));
  d.add(p(shape, { fill: d.lin([[0, '#FFFFFF'], [1, '#E3E9F5']]) }));
  return d;
}

function bubble() {
  return bubbleOf('M128 16C194 16 240 54 240 104C240 154 194 192 128 192C118 192 108 191 98 189L56 236L64 180C36 164 16 136 16 104C16 54 62 16 128 16Z');
}

// The same bubble with its tail at the top left, for a speaker above it (the opponent's avatar).
function bubbleUp() {
  return bubbleOf('M128 240C194 240 240 202 240 152C240 102 194 64 128 64C118 64 108 65 98 67L56 20L64 76C36 92 16 120 16 152C16 202 62 240 128 240Z');
}

// ---- Avatars, guide, deck bonus badges, logo ----

function avatar(name, ring) {
  const d = new Doc(256, 256);
  const e = emoji(name);
  d.add(circle(128, 134, 118, { fill: '#000000', 'fill-opacity': 0.3 }));
  d.add(circle(128, 128, 118, { fill: P.ink }));
  d.add(circle(128, 128, 111, { fill: d.lin([[0, lighten(ring, 0.3)], [1, darken(ring, 0.25)]]) }));
  d.add(circle(128, 128, 94, { fill: P.ink }));
  d.add(circle(128, 128, 90, { fill: d.radU([[0, lighten(ring, 0.55)], [1, mix(ring, P.nightLight, 0.5)]], 128, 100, 110) }));
  d.add(place(e.body, e.w, e.h, 52, 46, 152, 152));
  d.add(crescent(128, 128, 106, -155, -70, 7, '#FFFFFF', 0.5));
  return d;
}

function guide() {
  const d = new Doc(256, 256);
  const e = emoji('man-mage');
  d.add(ellipse(128, 238, 90, 14, { fill: P.ink, 'fill-opacity': 0.3 }));
  d.add(circle(128, 120, 112, { fill: d.radU([[0, P.spell, 0.45], [1, P.spell, 0]], 128, 120, 112) }));
  d.add(place(e.body, e.w, e.h, 16, 8, 224, 224));
  for (const [x, y, s] of [[36, 60, 12], [222, 84, 10], [210, 30, 7]]) d.add(p(polyD(starPts(x, y, s, s * 0.28, 4)), { fill: '#FFFFFF', 'fill-opacity': 0.9 }));
  return d;
}

// Deck bonus badge: the faction's colour with the bonus symbol; 0 is "no bonus".
function bonusBadge(n) {
  const d = new Doc(128, 128, `bo${n}`);
  const col = n === 0 ? '#7C8499' : factions[n].color;
  d.add(circle(64, 68, 60, { fill: '#000000', 'fill-opacity': 0.3 }));
  d.add(circle(64, 64, 60, { fill: P.ink }));
  d.add(circle(64, 64, 56, { fill: d.lin([[0, lighten(P.gold, 0.35)], [1, darken(P.gold, 0.25)]]) }));
  d.add(circle(64, 64, 50, { fill: d.lin([[0, lighten(col, 0.3)], [1, darken(col, 0.3)]]) }));
  if (n === 0) {
    d.add(p('M40 64H88', { stroke: P.ink, 'stroke-width': 16, 'stroke-linecap': 'round' }));
    d.add(p('M40 64H88', { stroke: '#FFFFFF', 'stroke-width': 8, 'stroke-linecap': 'round' }));
  } else {
    const icon = gameIcon(bonusIcons[n]);
    const body = [g({ transform: 'translate(0 18)', opacity: 0.35 }, outlineOf(icon.body, '#000000', 34)), outlineOf(icon.body, darken(col, 0.6), 34), recolor(icon.body, '#FFFFFF')].join('');
    d.add(place(body, icon.w, icon.h, 24, 24, 80, 80));
  }
  d.add(crescent(64, 64, 47, -155, -75, 5, '#FFFFFF', 0.45));
  return d;
}

// Title badge: crossed swords behind the nine-tile medallion, and an empty ribbon for the name
// (the game writes "Ninefold Clash" on it in its own font).
function logo() {
  const W = 1024;
  const H = 640;
  const d = new Doc(W, H, 'lg');
  const cx = 512;
  d.add(circle(cx, 250, 250, { fill: d.radU([[0, '#8EA2FF', 0.5], [1, '#8EA2FF', 0]], cx, 250, 250) }));
  // Swords.
  const sword = (rot) => {
    const blade = d.lin([[0, '#FFFFFF'], [1, '#9AA7B8']], 0, 0, 1, 0);
    const b = `M${cx - 24} 440L${cx - 24} 40L${cx} -10L${cx + 24} 40L${cx + 24} 440Z`;
    return g({ transform: `rotate(${rot} ${cx} 250)` },
      p(b, { fill: P.ink, stroke: P.ink, 'stroke-width': 16, 'stroke-linejoin': 'round' }),
      p(b, { fill: blade }),
      p(`M${cx} 20V430`, { stroke: '#6E7A90', 'stroke-width': 5 }),
      p(rrectD(cx - 76, 436, 152, 30, 12), { fill: P.ink, stroke: P.ink, 'stroke-width': 10 }),
      p(rrectD(cx - 72, 440, 144, 22, 8), { fill: P.gold }),
      p(rrectD(cx - 15, 464, 30, 74, 8), { fill: P.wood, stroke: P.ink, 'stroke-width': 8 }),
      circle(cx, 552, 22, { fill: P.gold, stroke: P.ink, 'stroke-width': 8 }));
  };
  d.add(sword(-45));
  d.add(sword(45));
  // Medallion with the 3 x 3 board.
  const gold = d.lin([[0, lighten(P.gold, 0.4)], [1, darken(P.gold, 0.3)]], 0, 0, 1, 1);
  d.add(circle(cx, 262, 168, { fill: '#000000', 'fill-opacity': 0.3 }));
  d.add(circle(cx, 250, 168, { fill: P.ink }));
  d.add(circle(cx, 250, 158, { fill: gold }));
  d.add(circle(cx, 250, 132, { fill: P.ink }));
  d.add(circle(cx, 250, 126, { fill: d.lin([[0, '#34427D'], [1, P.night]]) }));
  const tileCols = [P.player, P.gold, P.enemy, P.gold, '#FFFFFF', P.gold, P.enemy, P.gold, P.player];
  for (let i = 0; i < 9; i++) {
    const x = cx - 78 + (i % 3) * 54;
    const y = 250 - 78 + Math.floor(i / 3) * 54;
    d.add(p(rrectD(x, y, 48, 48, 10), { fill: P.ink, transform: 'translate(0 4)', 'fill-opacity': 0.6 }));
    d.add(p(rrectD(x, y, 48, 48, 10), { fill: tileCols[i] }));
    d.add(p(rrectD(x + 6, y + 5, 36, 8, 4), { fill: '#FFFFFF', 'fill-opacity': 0.45 }));
  }
  d.add(crescent(cx, 250, 152, -160, -60, 12, '#FFFFFF', 0.5));
  // Ribbon.
  d.add(p('M96 430H240V560H96L130 495Z', { fill: darken(P.enemy, 0.45), stroke: P.ink, 'stroke-width': 12, 'stroke-linejoin': 'round' }));
  d.add(p('M928 430H784V560H928L894 495Z', { fill: darken(P.enemy, 0.45), stroke: P.ink, 'stroke-width': 12, 'stroke-linejoin': 'round' }));
  d.add(p('M200 400H824V540H200Z', { fill: '#000000', 'fill-opacity': 0.25, transform: 'translate(0 10)' }));
  d.add(p('M176 392H848V532H176Z', { fill: P.ink, stroke: P.ink, 'stroke-width': 14, 'stroke-linejoin': 'round' }));
  d.add(p('M176 392H848V532H176Z', { fill: d.lin([[0, lighten(P.enemy, 0.15)], [1, darken(P.enemy, 0.25)]]) }));
  d.add(p('M190 408H834', { stroke: '#FFFFFF', 'stroke-opacity': 0.35, 'stroke-width': 8, 'stroke-linecap': 'round' }));
  d.add(p('M190 516H834', { stroke: '#000000', 'stroke-opacity': 0.2, 'stroke-width': 8, 'stroke-linecap': 'round' }));
  for (const [x, y, s] of [[250, 120, 22], [790, 150, 18], [740, 60, 12]]) d.add(p(polyD(starPts(x, y, s, s * 0.28, 4)), { fill: '#FFFFFF' }));
  return d;
}

function gem() {
  return emojiPic('gem-stone');
}

export function uiPictures() {
  return {
    'UI/clock.svg': clock,
    'UI/star.svg': star,
    'UI/winner_star.svg': winnerStar,
    'UI/coin.svg': coin,
    'UI/panel.svg': panel,
    'UI/bg_menu.svg': () => backdrop('menu'),
    'UI/bg_menu_mid.svg': () => backdrop('menu', 1500),
    'UI/bg_menu_wide.svg': () => backdrop('menu', 1800),
    'UI/bg_match.svg': () => backdrop('match'),
    'UI/logo.svg': logo,
    'UI/gem.svg': gem,
    'UI/gear.svg': gear,
    'UI/close.svg': close,
    'UI/arrow_right.svg': () => arrowPic(0),
    'UI/arrow_down.svg': () => arrowPic(90),
    'UI/arrow_left.svg': () => arrowPic(180),
    'UI/play.svg': play,
    'UI/lock.svg': lock,
    'UI/check.svg': check,
    'UI/trophy.svg': () => emojiPic('trophy'),
    'UI/chest.svg': chest,
    'UI/anvil.svg': anvil,
    'UI/sell.svg': sell,
    'UI/shop.svg': shop,
    'UI/home.svg': () => emojiPic('house'),
    'UI/cards.svg': cardsPic,
    'UI/music_on.svg': () => music(true),
    'UI/music_off.svg': () => music(false),
    'UI/sound_on.svg': () => sound(true),
    'UI/sound_off.svg': () => sound(false),
    'UI/emote_button.svg': emoteButton,
    'UI/hand_pointer.svg': handPointer,
    'UI/timer_bar_bg.svg': timerBarBg,
    'UI/timer_bar_fill.svg': timerBarFill,
    'UI/slider_knob.svg': sliderKnob,
    'UI/button_primary.svg': () => button('#7EE05A', '#3FA83A', P.gold),
    'UI/button_secondary.svg': () => button(lighten(P.player, 0.25), darken(P.player, 0.2), lighten(P.player, 0.5)),
    'UI/button_danger.svg': () => button(lighten(P.enemy, 0.2), darken(P.enemy, 0.25), lighten(P.enemy, 0.45)),
    'UI/button_disabled.svg': () => button('#A5ABB8', '#737A8A', '#C3C8D2'),
    'UI/bubble.svg': bubble,
    'UI/bubble_up.svg': bubbleUp,
    'UI/guide.svg': guide,
    'UI/avatar_player.svg': () => avatar('person-with-crown', P.player),
    'UI/avatar_enemy.svg': () => avatar('ogre', P.enemy),
    ...Object.fromEntries([0, 1, 2, 3, 4, 5, 6].map((n) => [`UI/bonus_${n}.svg`, () => bonusBadge(n)])),
  };
}
