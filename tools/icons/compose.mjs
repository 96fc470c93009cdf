// Draws the game's own pictures (UI symbols, panels, buttons, backdrops, card parts, board parts)
// and composes card icons from the silhouettes that extract.mjs copied into tools/icons/sources.
// Usage: node tools/icons/compose.mjs [--out DIR] [name-filter]
//   DIR defaults to resources/Graphics; a filter (substring) writes only the matching files.

import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { write } from './svglib.mjs';
import { uiPictures } from './draw/ui.mjs';
import { cardPictures } from './draw/cards.mjs';
import { boardPictures } from './draw/board.mjs';
import { storePictures } from './draw/store.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
let out = path.resolve(here, '../../resources/Graphics');
let filter = '';
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--out') out = path.resolve(args[++i]);
  else filter = args[i];
}

const jobs = { ...uiPictures(), ...cardPictures(), ...boardPictures(), ...storePictures() };
let n = 0;
for (const [rel, make] of Object.entries(jobs)) {
  if (filter && !rel.includes(filter)) continue;
  write(out, rel, make());
  n += 1;
}
console.log(`compose: wrote ${n} pictures to ${out}`);
