// Which icons of the three icon sets the game uses, and under which of our names.
// extract.mjs copies exactly these; compose.mjs builds the composed pictures from them.

// Card icons by faction: 15 game-icons silhouettes, card numbers 00..14.
// 00-11 heroes from the weakest to the strongest, 12 an attacking spell, 13 a supporting spell,
// 14 the faction's building.
export const cardIcons = {
  1: [ // FOLK: villagers rising to the village champion
    'farmer', 'cook', 'lucky-fisherman', 'miner', 'axe-in-stump', 'blacksmith',
    'nun-face', 'monk-face', 'sun-priest', 'strong-man', 'old-king', 'barbarian',
    'primitive-torch', 'healing', 'windmill',
  ],
  2: [ // GOBLIN: from the sewer rat to the warlord
    'rat', 'goblin', 'goblin-head', 'bad-gnome', 'imp', 'imp-laugh',
    'lizardman', 'boar', 'orc-head', 'troll', 'ogre', 'warlord-helmet',
    'sparky-bomb', 'potion-of-madness', 'hut',
  ],
  3: [ // HUNTER: rogues, bowmen and hooded killers
    'hood', 'bandit', 'rogue', 'bowman', 'archer', 'woman-elf-face',
    'ninja-mask', 'spy', 'lynx-head', 'ninja-heroic-stance', 'hooded-assassin', 'cloaked-figure-on-horseback',
    'striking-arrows', 'smoke-bomb', 'treehouse',
  ],
  4: [ // WIZARD: apprentice to archmage
    'pointy-hat', 'magic-broom', 'spell-book', 'crystal-ball', 'owl', 'witch-face',
    'cultist', 'warlock-hood', 'rock-golem', 'ice-golem', 'warlock-eye', 'wizard-face',
    'fireball', 'magic-potion', 'evil-tower',
  ],
  5: [ // UNDEAD: bats and bones up to death itself
    'bat', 'dead-head', 'skeleton', 'shambling-zombie', 'mummy-head', 'ghost',
    'evil-bat', 'female-vampire', 'werewolf', 'vampire-dracula', 'horned-skull', 'grim-reaper',
    'poison-gas', 'raise-skeleton', 'crypt-entrance',
  ],
  6: [ // KNIGHT: squire to king
    'light-helm', 'swordman', 'swordwoman', 'shield-bash', 'visored-helm', 'cavalry',
    'heavy-helm', 'chess-knight', 'black-knight-helm', 'mounted-knight', 'templar-shield', 'throne-king',
    'crossed-swords', 'healing-shield', 'castle',
  ],
};

// Faction emblem symbols (drawn dark on a light disc so that the game can tint the whole badge).
export const emblemIcons = { 1: 'wheat', 2: 'goblin-head', 3: 'pocket-bow', 4: 'pointy-hat', 5: 'death-skull', 6: 'visored-helm' };

// Deck bonus symbols by bonus number (BUILDER 1 .. DEFENSE 6).
export const bonusIcons = { 1: 'hammer-nails', 2: 'enrage', 3: 'hood', 4: 'magic-swirl', 5: 'poison-gas', 6: 'checked-shield' };

// Pictures of blocked tiles, by lock number.
export const lockIcons = ['padlock', 'crossed-chains', 'rock'];

// Other silhouettes used by the composed pictures.
export const otherGameIcons = ['anvil'];

// Colour emoji used as they are (with our own shadow or frame around some of them).
export const fluentIcons = [
  'trophy', 'gem-stone', 'money-bag', 'house', 'man-mage', 'backhand-index-pointing-up',
  'person-with-crown', 'ogre',
];

// Emotes in the order of the opponent's emote list (index 0..7).
export const emotes = [
  ['grinning-face', 'grinning'],
  ['face-with-tears-of-joy', 'joy'],
  ['slightly-frowning-face', 'frowning'],
  ['angry-face', 'angry'],
  ['astonished-face', 'astonished'],
  ['thumbs-up', 'thumbs_up'],
  ['loudly-crying-face', 'crying'],
  ['smiling-face-with-sunglasses', 'sunglasses'],
];

// Language flags: circle-flags name -> our file name (language code).
export const flags = [
  ['gb', 'en'], ['de', 'de'], ['es', 'es'], ['fr', 'fr'], ['it', 'it'], ['br', 'pt'], ['ru', 'ru'],
];

// All game-icons names that compose.mjs needs.
export function gameIconNames() {
  const all = new Set([
    ...Object.values(cardIcons).flat(),
    ...Object.values(emblemIcons),
    ...Object.values(bonusIcons),
    ...lockIcons,
    ...otherGameIcons,
  ]);
  return [...all].sort();
}
