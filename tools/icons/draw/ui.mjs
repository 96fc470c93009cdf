// UI pictures: symbols (star, coin, clock...), nine-slice panels and buttons, backdrops, packs.

import { palette as P, lighten, darken, mix } from '../palette.mjs';
import { Doc, g, p, circle, ellipse, rect, rrectD, circleD, polyD, starPts, gearD } from '../svglib.mjs';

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
function backdrop(variant) {
  const W = 1080;
  const H = 2400;
  const d = new Doc(W, H);
  d.add(rect(0, 0, W, H, 0, { fill: d.lin([[0, P.night0], [0.55, mix(P.night0, P.night1, 0.6)], [1, P.night1]]) }));
  const glow = (cx, cy, r, col, op) => circle(cx, cy, r, { fill: d.radU([[0, col, op], [1, col, 0]], cx, cy, r) });
  if (variant === 'menu') {
    d.add(glow(540, 700, 700, '#5B74C9', 0.35));
    d.add(glow(120, 260, 380, '#8E6CF0', 0.22));
    d.add(glow(980, 1500, 460, '#4AA3FF', 0.18));
  } else {
    d.add(glow(540, 1180, 820, '#5B74C9', 0.32));
    d.add(glow(900, 240, 360, '#FF5D5D', 0.12));
    d.add(glow(180, 2150, 420, '#4AA3FF', 0.16));
  }
  // Stars: a fixed scatter so the picture does not change from run to run.
  let seed = variant === 'menu' ? 7 : 11;
  const rnd = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
  for (let i = 0; i < 70; i++) {
    const x = rnd() * W;
    const y = rnd() * H * 0.62;
    const r = 2 + rnd() * 4;
    d.add(circle(x, y, r, { fill: '#FFFFFF', 'fill-opacity': 0.15 + rnd() * 0.35 }));
  }
  for (const [x, y, s] of variant === 'menu' ? [[180, 420, 26], [880, 300, 20], [760, 900, 16]] : [[140, 520, 20], [930, 760, 16]]) {
    d.add(p(polyD(starPts(x, y, s, s * 0.28, 4)), { fill: '#FFFFFF', 'fill-opacity': 0.5 }));
  }
  // Two bands of rounded hills at the bottom.
  const hills = (y0, amp, col, op, phase) => {
    let dd = `M0 ${H}L0 ${y0}`;
    const n = 4;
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
  d.add(hills(2140, 90, '#1B2340', 0.35, 1.9));
  return d;
}

export function uiPictures() {
  return {
    'UI/clock.svg': clock,
    'UI/star.svg': star,
    'UI/coin.svg': coin,
    'UI/panel.svg': panel,
    'UI/bg_menu.svg': () => backdrop('menu'),
    'UI/bg_match.svg': () => backdrop('match'),
  };
}
