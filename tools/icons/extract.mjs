// Copies the icons the game uses out of three Iconify icon-set packages into standalone SVG files.
// Usage: node tools/icons/extract.mjs [DIR]
//   Without DIR it runs `npm pack` for the pinned packages in a temporary folder and reads them
//   there; with DIR it reads icons.json files already unpacked anywhere below DIR.
// Writes emotes and flags straight into resources/Graphics and the silhouettes and emoji that
// compose.mjs builds on into tools/icons/sources. Needs Node.js 20 and nothing else.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { gameIconNames, fluentIcons, emotes, flags } from './choices.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const graphics = path.resolve(here, '../../resources/Graphics');
const sources = path.join(here, 'sources');

export const packages = {
  'game-icons': { pkg: '@iconify-json/game-icons', version: '1.2.4' },
  'fluent-emoji-flat': { pkg: '@iconify-json/fluent-emoji-flat', version: '1.2.6' },
  'circle-flags': { pkg: '@iconify-json/circle-flags', version: '1.2.14' },
};

// Reads named members out of a .tgz (ustar) without unpacking the rest.
function readTgz(file, wanted) {
  const tar = zlib.gunzipSync(fs.readFileSync(file));
  const found = {};
  let off = 0;
  let longName = null;
  while (off + 512 <= tar.length) {
    const header = tar.subarray(off, off + 512);
    if (header.every((b) => b === 0)) break;
    const field = (a, b) => header.subarray(a, b).toString('utf8').replace(/\0.*$/s, '');
    let name = field(0, 100);
    const prefix = field(345, 500);
    if (prefix) name = `${prefix}/${name}`;
    const size = parseInt(field(124, 136).trim() || '0', 8);
    const type = String.fromCharCode(header[156] || 48);
    const body = tar.subarray(off + 512, off + 512 + size);
    if (type === 'L') longName = body.toString('utf8').replace(/\0.*$/s, '');
    else {
      if (longName) name = longName;
      longName = null;
      if (wanted.includes(name)) found[name] = body.toString('utf8');
    }
    off += 512 + Math.ceil(size / 512) * 512;
  }
  return found;
}

function loadFromNpm() {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'icons-'));
  const sets = {};
  try {
    for (const [prefix, { pkg, version }] of Object.entries(packages)) {
      const out = execFileSync('npm', ['pack', '--silent', `${pkg}@${version}`], { cwd: tmp, encoding: 'utf8' }).trim().split('\n').pop();
      const files = readTgz(path.join(tmp, out), ['package/icons.json', 'package/package.json', 'package/info.json']);
      sets[prefix] = {
        icons: JSON.parse(files['package/icons.json']),
        meta: JSON.parse(files['package/package.json']),
        info: files['package/info.json'] ? JSON.parse(files['package/info.json']) : {},
      };
    }
  } finally {
    fs.rmSync(tmp, { recursive: true, force: true });
  }
  return sets;
}

function loadFromDir(dir) {
  const sets = {};
  const walk = (d, depth) => {
    for (const e of fs.readdirSync(d, { withFileTypes: true })) {
      const f = path.join(d, e.name);
      if (e.isDirectory() && depth < 4) walk(f, depth + 1);
      else if (e.name === 'icons.json') {
        const icons = JSON.parse(fs.readFileSync(f, 'utf8'));
        const metaFile = path.join(d, 'package.json');
        const infoFile = path.join(d, 'info.json');
        const meta = fs.existsSync(metaFile) ? JSON.parse(fs.readFileSync(metaFile, 'utf8')) : {};
        const info = fs.existsSync(infoFile) ? JSON.parse(fs.readFileSync(infoFile, 'utf8')) : icons.info || {};
        if (packages[icons.prefix]) sets[icons.prefix] = { icons, meta, info };
      }
    }
  };
  walk(path.resolve(dir), 0);
  return sets;
}

// The icon's body and size, following aliases.
function icon(set, name) {
  const j = set.icons;
  let n = name;
  const extra = {};
  while (!j.icons[n] && j.aliases && j.aliases[n]) {
    Object.assign(extra, j.aliases[n]);
    n = j.aliases[n].parent;
  }
  const ic = j.icons[n];
  if (!ic) throw new Error(`${j.prefix}: no icon named ${name}`);
  return { body: ic.body, w: ic.width || extra.width || j.width || 16, h: ic.height || extra.height || j.height || 16 };
}

const standalone = ({ body, w, h }) => `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">${body}</svg>\n`;

// Colour treatments.
const treat = {
  // game-icons draw with currentColor, which the game's rasteriser shows grey: make it white.
  white: (ic) => ({ ...ic, body: ic.body.replace(/currentColor/g, '#FFFFFF') }),
  asIs: (ic) => ic,
  // circle-flags cut the square flag round with a mask the game's rasteriser ignores; drop the
  // mask so the file says what is drawn (a square flag: the game rounds it itself).
  unmask: (ic) => ({ ...ic, body: ic.body.replace(/<mask[\s\S]*?<\/mask>/g, '').replace(/\s*mask="[^"]*"/g, '') }),
};

function writeFile(file, text) {
  fs.mkdirSync(path.dirname(file), { recursive: true });
  fs.writeFileSync(file, text);
}

function main() {
  const dir = process.argv[2];
  const sets = dir ? loadFromDir(dir) : loadFromNpm();
  for (const prefix of Object.keys(packages)) if (!sets[prefix]) throw new Error(`icon set ${prefix} not found`);

  // The list: [set, source icon, output file, treatment].
  const list = [
    ...gameIconNames().map((n) => ['game-icons', n, path.join(sources, 'game-icons', `${n}.svg`), 'white']),
    ...fluentIcons.map((n) => ['fluent-emoji-flat', n, path.join(sources, 'fluent-emoji-flat', `${n}.svg`), 'asIs']),
    ...emotes.map(([n, ours]) => ['fluent-emoji-flat', n, path.join(graphics, 'Emotes', `${ours}.svg`), 'asIs']),
    ...flags.map(([n, ours]) => ['circle-flags', n, path.join(graphics, 'Flags', `${ours}.svg`), 'unmask']),
  ];
  fs.rmSync(sources, { recursive: true, force: true });
  const used = {};
  for (const [prefix, name, file, how] of list) {
    writeFile(file, standalone(treat[how](icon(sets[prefix], name))));
    (used[prefix] ||= new Set()).add(name);
  }

  // A record of where the copied icons came from, for the credits.
  const lines = ['# Icons copied by extract.mjs', ''];
  for (const [prefix, names] of Object.entries(used)) {
    const { meta, info } = sets[prefix];
    lines.push(`## ${packages[prefix].pkg} ${meta.version || packages[prefix].version}`);
    lines.push('');
    lines.push(`Licence: ${(info.license && info.license.title) || meta.license || 'see package'}. Author: ${(info.author && info.author.name) || 'see package'}${info.author && info.author.url ? ` (${info.author.url})` : ''}.`);
    lines.push('');
    lines.push([...names].sort().join(', '));
    lines.push('');
  }
  writeFile(path.join(sources, 'SOURCES.md'), lines.join('\n'));
  console.log(`extract: wrote ${list.length} icons`);
}

main();
