// Small SVG writing helpers for the picture generators. Everything written here stays inside what
// the game's SVG rasteriser draws: paths, basic shapes, groups, transforms and gradients only.

import fs from 'node:fs';
import path from 'node:path';

const num = (v) => (Number.isInteger(v) ? String(v) : v.toFixed(2).replace(/\.?0+$/, ''));

// One SVG document: collects gradient definitions with ids unique inside the document.
export class Doc {
  constructor(w, h, prefix = 'g') {
    this.w = w;
    this.h = h;
    this.prefix = prefix;
    this.defs = [];
    this.parts = [];
    this.count = 0;
  }
  id() {
    this.count += 1;
    return `${this.prefix}${this.count}`;
  }
  // Linear gradient from (x1,y1) to (x2,y2) in bounding-box fractions; stops as [offset, colour, opacity?].
  lin(stops, x1 = 0, y1 = 0, x2 = 0, y2 = 1) {
    const id = this.id();
    // Percentages: the game's rasteriser reads plain numbers here as user units, not fractions.
    const pc = (v) => `${num(v * 100)}%`;
    this.defs.push(`<linearGradient id="${id}" x1="${pc(x1)}" y1="${pc(y1)}" x2="${pc(x2)}" y2="${pc(y2)}">${stopsXml(stops)}</linearGradient>`);
    return `url(#${id})`;
  }
  // Linear gradient in user space (absolute coordinates).
  linU(stops, x1, y1, x2, y2) {
    const id = this.id();
    this.defs.push(`<linearGradient id="${id}" gradientUnits="userSpaceOnUse" x1="${num(x1)}" y1="${num(y1)}" x2="${num(x2)}" y2="${num(y2)}">${stopsXml(stops)}</linearGradient>`);
    return `url(#${id})`;
  }
  // Radial gradient in user space.
  radU(stops, cx, cy, r) {
    const id = this.id();
    this.defs.push(`<radialGradient id="${id}" gradientUnits="userSpaceOnUse" cx="${num(cx)}" cy="${num(cy)}" r="${num(r)}">${stopsXml(stops)}</radialGradient>`);
    return `url(#${id})`;
  }
  add(...xml) {
    this.parts.push(...xml);
    return this;
  }
  toString() {
    const defs = this.defs.length ? `<defs>${this.defs.join('')}</defs>` : '';
    return `<svg xmlns="http://www.w3.org/2000/svg" width="${num(this.w)}" height="${num(this.h)}" viewBox="0 0 ${num(this.w)} ${num(this.h)}">${defs}${this.parts.join('')}</svg>\n`;
  }
}

function stopsXml(stops) {
  return stops
    .map(([o, c, a]) => `<stop offset="${num(o)}" stop-color="${c}"${a === undefined ? '' : ` stop-opacity="${num(a)}"`}/>`)
    .join('');
}

// Attribute object to text; undefined values are left out.
export function attrs(a = {}) {
  return Object.entries(a)
    .filter(([, v]) => v !== undefined && v !== null)
    .map(([k, v]) => ` ${k}="${typeof v === 'number' ? num(v) : v}"`)
    .join('');
}
export const el = (name, a, inner) => (inner === undefined ? `<${name}${attrs(a)}/>` : `<${name}${attrs(a)}>${inner}</${name}>`);
export const g = (a, ...inner) => el('g', a, inner.join(''));
export const p = (d, a = {}) => el('path', { d, ...a });
export const circle = (cx, cy, r, a = {}) => el('circle', { cx, cy, r, ...a });
export const ellipse = (cx, cy, rx, ry, a = {}) => el('ellipse', { cx, cy, rx, ry, ...a });
export const rect = (x, y, w, h, r, a = {}) => el('rect', { x, y, width: w, height: h, rx: r || undefined, ry: r || undefined, ...a });

// Path data for shapes, so that several can be joined into one path with holes (fill-rule evenodd).
export function rrectD(x, y, w, h, r) {
  r = Math.min(r, w / 2, h / 2);
  return `M${num(x + r)} ${num(y)}H${num(x + w - r)}A${num(r)} ${num(r)} 0 0 1 ${num(x + w)} ${num(y + r)}V${num(y + h - r)}A${num(r)} ${num(r)} 0 0 1 ${num(x + w - r)} ${num(y + h)}H${num(x + r)}A${num(r)} ${num(r)} 0 0 1 ${num(x)} ${num(y + h - r)}V${num(y + r)}A${num(r)} ${num(r)} 0 0 1 ${num(x + r)} ${num(y)}Z`;
}
// Rounded rectangle with separate top (rt) and bottom (rb) corner radii.
export function rrect2D(x, y, w, h, rt, rb) {
  return `M${num(x + rt)} ${num(y)}H${num(x + w - rt)}A${num(rt)} ${num(rt)} 0 0 1 ${num(x + w)} ${num(y + rt)}V${num(y + h - rb)}A${num(rb)} ${num(rb)} 0 0 1 ${num(x + w - rb)} ${num(y + h)}H${num(x + rb)}A${num(rb)} ${num(rb)} 0 0 1 ${num(x)} ${num(y + h - rb)}V${num(y + rt)}A${num(rt)} ${num(rt)} 0 0 1 ${num(x + rt)} ${num(y)}Z`;
}
export function circleD(cx, cy, r) {
  return `M${num(cx - r)} ${num(cy)}A${num(r)} ${num(r)} 0 1 0 ${num(cx + r)} ${num(cy)}A${num(r)} ${num(r)} 0 1 0 ${num(cx - r)} ${num(cy)}Z`;
}
export function polyD(pts) {
  return 'M' + pts.map(([x, y]) => `${num(x)} ${num(y)}`).join('L') + 'Z';
}
// n-pointed star with outer radius R and inner radius r, first point straight up.
export function starPts(cx, cy, R, r, n = 5, rot = 0) {
  const pts = [];
  for (let i = 0; i < n * 2; i++) {
    const a = rot - Math.PI / 2 + (i * Math.PI) / n;
    const rr = i % 2 === 0 ? R : r;
    pts.push([cx + rr * Math.cos(a), cy + rr * Math.sin(a)]);
  }
  return pts;
}
export const starD = (...a) => polyD(starPts(...a));
// Regular polygon points.
export function ngonPts(cx, cy, R, n, rot = 0) {
  const pts = [];
  for (let i = 0; i < n; i++) {
    const a = rot - Math.PI / 2 + (i * 2 * Math.PI) / n;
    pts.push([cx + R * Math.cos(a), cy + R * Math.sin(a)]);
  }
  return pts;
}
// Cog wheel outline: n teeth between radii r0 (root) and r1 (tip).
export function gearD(cx, cy, r0, r1, n) {
  const pts = [];
  const step = (2 * Math.PI) / n;
  for (let i = 0; i < n; i++) {
    const a = i * step - Math.PI / 2;
    const t = step * 0.18;
    pts.push([cx + r0 * Math.cos(a - step * 0.32), cy + r0 * Math.sin(a - step * 0.32)]);
    pts.push([cx + r1 * Math.cos(a - t), cy + r1 * Math.sin(a - t)]);
    pts.push([cx + r1 * Math.cos(a + t), cy + r1 * Math.sin(a + t)]);
    pts.push([cx + r0 * Math.cos(a + step * 0.32), cy + r0 * Math.sin(a + step * 0.32)]);
  }
  return polyD(pts);
}

// Recolour an icon body: every fill/stroke colour (and currentColor) becomes `color`.
export function recolor(body, color) {
  return body
    .replace(/currentColor/g, color)
    .replace(/fill="(?!none)[^"]*"/g, `fill="${color}"`)
    .replace(/stroke="(?!none)[^"]*"/g, `stroke="${color}"`);
}
// A copy of a body drawn fat in one colour, to lay under the body as an outline.
export function outlineOf(body, color, width) {
  return g({ fill: color, stroke: color, 'stroke-width': width, 'stroke-linejoin': 'round', 'stroke-linecap': 'round' }, recolor(body, color).replace(/stroke-width="[^"]*"/g, ''));
}
// Place a body drawn in a box of size (bw, bh) into the box (x, y, w, h), keeping its aspect, centred.
export function place(body, bw, bh, x, y, w, h) {
  const s = Math.min(w / bw, h / bh);
  const dx = x + (w - bw * s) / 2;
  const dy = y + (h - bh * s) / 2;
  return g({ transform: `translate(${num(dx)} ${num(dy)}) scale(${num(s)})` }, body);
}

export function write(root, rel, content) {
  const file = path.join(root, rel);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, String(content));
  return rel;
}
