// The game's colours in one place: every generated picture takes its colours from here.
// Keep in step with docs/assets-art.md (the palette table there is copied from this file).

export const palette = {
  // Night-blue backdrop and popup panels.
  night0: '#1B2340',
  night1: '#2B3A67',
  panel: '#2F3B63',
  panelRim: '#5567A3',
  ink: '#1A2142', // outlines and shadows of our own drawings

  // Accents.
  gold: '#F6C343',
  player: '#4AA3FF',
  enemy: '#FF5D5D',
  heal: '#5EE27A',
  spell: '#B36BFF',
  damage: '#FF9A3C',
  white: '#FFFFFF',
  cream: '#FFF7E6',
  stone: '#8E96A6',
  wood: '#A8683A',
};

// Faction colours by faction number (FOLK 1 .. KNIGHT 6).
export const factions = {
  1: { name: 'folk', color: '#E8B04A' },
  2: { name: 'goblin', color: '#7BC950' },
  3: { name: 'hunter', color: '#3E9E6E' },
  4: { name: 'wizard', color: '#8E6CF0' },
  5: { name: 'undead', color: '#6FB7B0' },
  6: { name: 'knight', color: '#9AA7B8' },
};

// Rarity frame colours by rarity value (COMMON 0 .. LEGENDARY 3).
export const rarities = {
  0: { name: 'common', color: '#8C93A1' },
  1: { name: 'rare', color: '#3E8EF0' },
  2: { name: 'epic', color: '#A455F2' },
  3: { name: 'legendary', color: '#F6C343' },
};

// Ten arena grounds, in arena order (file board_bg_1 is arena 0).
export const arenas = [
  { name: 'meadow', top: '#8FD46A', bottom: '#5FAE4B', blob: '#B6E88A' },
  { name: 'forest', top: '#3F8F5A', bottom: '#2A6B45', blob: '#5DAE73' },
  { name: 'swamp', top: '#6E8A4E', bottom: '#4A6340', blob: '#8FA86A' },
  { name: 'desert', top: '#F0CB7E', bottom: '#D9A55A', blob: '#F8DFA5' },
  { name: 'snow', top: '#E6F1FB', bottom: '#B9D3EC', blob: '#FFFFFF' },
  { name: 'volcano', top: '#8A3B32', bottom: '#5A2430', blob: '#C4553B' },
  { name: 'crypt', top: '#5C5A7A', bottom: '#3B3A56', blob: '#77759A' },
  { name: 'castle', top: '#A9A394', bottom: '#857E70', blob: '#C4BEAF' },
  { name: 'crystal cave', top: '#5A4E9E', bottom: '#3A3276', blob: '#8A78E0' },
  { name: 'sky', top: '#9FD8FF', bottom: '#6CB4F0', blob: '#FFFFFF' },
];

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
