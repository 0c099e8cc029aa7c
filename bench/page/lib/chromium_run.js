'use strict';
// One measurement in headless Chromium through page_server: the same copy of
// the viewer document and the same driver as in the program's web view,
// served by routes in a fresh browser context (a fresh renderer process).
const fs = require('node:fs');
const path = require('node:path');
const { viewerText, DRIVER, REFERENCE } = require('./viewer_copy');
const { memoryOf } = require('./webkit_run');

// The renderer process of the one open page: of the browser's renderers, the
// largest (a spare renderer may stand beside it).
async function rendererPid(browser) {
  const session = await browser.newBrowserCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  let best = null;
  for (const info of processInfo.filter((p) => p.type === 'renderer')) {
    try {
      const memory = memoryOf(info.id);
      if (!best || memory.rss > best.memory.rss) best = { pid: info.id, memory };
    } catch {
      // gone meanwhile
    }
  }
  return best;
}

// `driver`: another probe than bench/page/probe/driver.js.
async function runInChromium(browser, variant, plan, driver = DRIVER) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const files = { 'driver.js': driver, 'main.js': path.join(REFERENCE, 'main.js'), 'history.js': path.join(REFERENCE, 'history.js') };
  await context.route('**/test/*.js', (route) => {
    const name = new URL(route.request().url()).pathname.slice('/test/'.length);
    if (!files[name]) return route.fulfill({ status: 404, body: '' });
    return route.fulfill({ contentType: 'text/javascript', body: fs.readFileSync(files[name]) });
  });
  await context.route((url) => url.pathname === '/viewer.html',
    (route) => route.fulfill({ contentType: 'text/html', body: viewerText(variant, '/test/') }));
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await page.goto(`http://solmerand.localhost/viewer.html?${plan}`);
  let memory = null;
  if (/mode=chat/.test(plan)) {
    await page.waitForFunction(() => window.__benchPhase === 'memory' || window.__benchDone, null, { timeout: 600000, polling: 100 });
    const renderer = await rendererPid(browser);
    await cdp.send('HeapProfiler.collectGarbage');
    const heap = (await cdp.send('Runtime.getHeapUsage')).usedSize / (1024 * 1024);
    memory = { ...(renderer ? renderer.memory : {}), heap };
  }
  await page.waitForFunction(() => window.__benchDone, null, { timeout: 600000, polling: 100 });
  const result = await page.evaluate(() => window.__benchResults);
  await context.close();
  if (result.error) throw new Error(`${variant}: ${result.error}`);
  result.memory = memory;
  return result;
}

module.exports = { runInChromium };
