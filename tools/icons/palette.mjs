// The game's colours, read from the one palette file the game itself reads
// (resources/Data/palette.json): every generated picture takes its named colours from there.
import { readFileSync } from 'node:fs';

const file = JSON.parse(readFileSync(new URL('../../resources/Data/palette.json', import.meta.url), 'utf8'));

// Colour helpers: mix two #RRGGBB colours, lighten towards white, darken towards black.
function parse(hex) {
  const h = hex.replace('#', '');
  return [0, 2, 4].map((i) => parseInt(h.slice(i, i + 2), 16));
}
function fmt(rgb) {
  return '#' + rgb.map((v) => Math.max(0, Math.min(255, Math.round(v))).toString(16).padStart(2, '0')).join('').toUpperCase();
}
export function mix(a, b, t) {
  const x = parse(a);
  const y = parse(b);
  return fmt(x.map((v, i) => v + (y[i] - v) * t));
}
export const lighten = (c, t) => mix(c, '#FFFFFF', t);
export const darken = (c, t) => mix(c, '#000000', t);

// A value as the game reads it: #RRGGBB(AA), or another name with an optional "/opacity" in
// percent (given here as #RRGGBBAA).
const names = { ...file.colors, ...file.factions, ...file.rarities };
function resolve(value, depth = 0) {
  if (value.startsWith('#')) return value.toUpperCase();
  if (depth > 8) throw new Error(`palette: ${value} names itself`);
  const [name, percent] = value.split('/');
  if (!(name in names)) throw new Error(`palette: no colour "${name}"`);
  const base = resolve(names[name], depth + 1);
  if (percent === undefined) return base;
  const alpha = (base.length === 9 ? parseInt(base.slice(7), 16) / 255 : 1) * (Number(percent) / 100);
  return base.slice(0, 7) + Math.round(alpha * 255).toString(16).padStart(2, '0').toUpperCase();
}
const table = (t) => Object.fromEntries(Object.entries(t).map(([k, v]) => [k, resolve(v)]));

export const palette = table(file.colors);

// Faction colours by faction number (FOLK 1 .. KNIGHT 6), in the file's order.
export const factions = Object.fromEntries(
  Object.entries(file.factions).map(([name, v], i) => [i + 1, { name, color: resolve(v) }]));

// Rarity frame colours by rarity value (COMMON 0 .. LEGENDARY 3), in the file's order.
export const rarities = Object.fromEntries(
  Object.entries(file.rarities).map(([name, v], i) => [i, { name, color: resolve(v) }]));

// Ten arena grounds, in arena order (file board_bg_1 is arena 0).
export const arenas = file.arenas.map((a) => ({ name: a.name, top: resolve(a.top), bottom: resolve(a.bottom), blob: resolve(a.blob) }));
