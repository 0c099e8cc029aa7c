'use strict';
// What the page bundle holds, as `page_server --list` reports it: exactly the
// page files, each with the content type the page protocol sends for it, and
// the files from outside page/ (libraries, font) at their expected sizes.
const test = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { BUILD, ROOT } = require('./lib/harness');

// Bundle key -> content type.
const PAGE_FILES = {
  '/css/index.css': 'text/css',
  '/css/lib/simplebar.css': 'text/css',
  '/favicon.ico': 'image/vnd.microsoft.icon',
  '/fonts/CenturyGothic.ttf': 'application/font-sfnt',
  '/images/background.png': 'image/png',
  '/images/crew_list.png': 'image/png',
  '/images/crew_list_border_bottom.png': 'image/png',
  '/images/crew_list_border_left.png': 'image/png',
  '/images/crew_list_border_right.png': 'image/png',
  '/images/crew_list_border_top.png': 'image/png',
  '/images/crew_list_left.png': 'image/png',
  '/images/crew_list_right.png': 'image/png',
  '/images/game/deck_button.png': 'image/png',
  '/images/game/deck_button_hover.png': 'image/png',
  '/images/list_bg.png': 'image/png',
  '/index.html': 'text/html',
  '/js/libs/jquery-3.7.0.min.js': 'text/javascript',
  '/js/libs/mobile-detect.js': 'text/javascript',
  '/js/libs/simplebar.min.js': 'text/javascript',
  '/json/history.json': 'application/json',
  '/json/locations.json': 'application/json',
  '/json/translate.json': 'application/json',
  '/styles.css': 'text/css',
};
// The page's own scripts: every file of page/js.
for (const name of fs.readdirSync(path.join(ROOT, 'page', 'js'))) {
  if (name.endsWith('.js')) PAGE_FILES[`/js/${name}`] = 'text/javascript';
}

// The library files are the exact dist files of the pinned npm versions.
const LIBRARY_SIZES = {
  '/js/libs/jquery-3.7.0.min.js': 87462,
  '/js/libs/mobile-detect.js': 70168,
  '/js/libs/simplebar.min.js': 27036,
  '/css/lib/simplebar.css': 4237,
  '/favicon.ico': 1150,
};

function listing() {
  const out = execFileSync(path.join(BUILD, 'page_server'), ['--list'], { encoding: 'utf8' });
  const entries = new Map();
  for (const line of out.split('\n').filter(Boolean)) {
    const [key, stored, decoded, type] = line.split('\t');
    entries.set(key, { stored: Number(stored), decoded: Number(decoded), type });
  }
  return entries;
}

test('the bundle holds exactly the page files, each with its content type', () => {
  const entries = listing();
  assert.deepEqual([...entries.keys()].sort(), Object.keys(PAGE_FILES).sort());
  for (const [key, type] of Object.entries(PAGE_FILES)) {
    assert.equal(entries.get(key).type, type, key);
  }
});

test('files from outside page/ are the expected builds', async (t) => {
  const entries = listing();
  for (const [key, size] of Object.entries(LIBRARY_SIZES)) {
    await t.test(key, () => assert.equal(entries.get(key)?.decoded, size));
  }
  await t.test('the font is a TrueType file from the Debian package named in the extras', () => {
    const extras = fs.readFileSync(path.join(ROOT, 'tools/bundler/extra_files.txt'), 'utf8');
    const line = extras.split('\n').find((l) => l.startsWith('/fonts/CenturyGothic.ttf '));
    assert.ok(line, 'no font line in extra_files.txt');
    const source = line.split(/\s+/)[1];
    assert.ok(path.isAbsolute(source) && source.startsWith('/usr/share/fonts/truetype/'), source);
    const font = fs.readFileSync(source);
    assert.deepEqual([...font.subarray(0, 5)], [0, 1, 0, 0, 0]);
    assert.equal(entries.get('/fonts/CenturyGothic.ttf').decoded, font.length);
  });
});
