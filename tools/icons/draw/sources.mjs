// Reads the icons that extract.mjs copied into tools/icons/sources.

import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../sources');
let ids = 0;

// { body, w, h } of an extracted icon; ids inside the body are renamed so that several icons can
// share one document.
export function source(set, name) {
  const file = path.join(root, set, `${name}.svg`);
  if (!fs.existsSync(file)) throw new Error(`missing ${set}/${name}: run tools/icons/extract.mjs first`);
  const text = fs.readFileSync(file, 'utf8');
  const m = text.match(/viewBox="0 0 ([\d.]+) ([\d.]+)"[^>]*>([\s\S]*)<\/svg>/);
  let body = m[3].trim();
  ids += 1;
  const tag = `s${ids}_`;
  body = body.replace(/id="([^"]+)"/g, `id="${tag}$1"`).replace(/url\(#([^)]+)\)/g, `url(#${tag}$1)`);
  return { body, w: Number(m[1]), h: Number(m[2]) };
}

export const gameIcon = (name) => source('game-icons', name);
export const emoji = (name) => source('fluent-emoji-flat', name);
