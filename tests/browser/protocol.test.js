'use strict';
// The page protocol as a browser sees it through page_server.
const test = require('node:test');
const assert = require('node:assert/strict');
const { openSession } = require('./lib/harness');

let session;
test.before(async () => { session = await openSession(); });
test.after(async () => { await session.close(); });

test('the root is the document, served with the origin header', async () => {
  const page = await session.newPage();
  const response = await page.goto(session.url('/'));
  assert.equal(response.status(), 200);
  const headers = response.headers();
  assert.equal(headers['content-type'], 'text/html');
  assert.equal(headers['access-control-allow-origin'], session.origin);
  assert.match(await page.title(), /Solmerand Zezuzi/);
  await page.context().close();
});

test('a missing file is answered with the document, status 200', async () => {
  const page = await session.newPage();
  const response = await page.goto(session.url('/js/missing.js'));
  assert.equal(response.status(), 200);
  assert.equal(response.headers()['content-type'], 'text/html');
  await page.context().close();
});
