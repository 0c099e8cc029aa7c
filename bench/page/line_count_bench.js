'use strict';
// When the line count ("8,402 lines") comes at start-up, beside the first
// chat line and the search index (before, the count waited for the index),
// and what counting a day from its own entries costs; in the program's
// WebKitGTK web view (the test host) and in headless Chromium.
//
//   node bench/page/line_count_bench.js [rounds]
//
// Starts itself under xvfb-run when there is no display.
const path = require('node:path');
const { spawn, spawnSync } = require('node:child_process');

const ROOT = path.resolve(__dirname, '..', '..');
const BUILD = process.env.BUILD_DIR || path.join(ROOT, 'build');
const PROBE = path.join(__dirname, 'probe', 'line_count_probe.html');
const ROUNDS = Number(process.argv[2] || 3);

if (!process.env.DISPLAY) {
  const run = spawnSync('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24 -noreset', process.execPath, __filename, ...process.argv.slice(2)],
    { stdio: 'inherit' });
  process.exit(run.status === null ? 1 : run.status);
}

function runInWebKit() {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(BUILD, 'tests', 'shell_test_host'), ['--page', PROBE], { stdio: ['ignore', 'pipe', 'ignore'] });
    let result = null;
    let buffered = '';
    const timer = setTimeout(() => child.kill('SIGKILL'), 300000);
    child.stdout.on('data', (chunk) => {
      buffered += chunk;
      for (let end = buffered.indexOf('\n'); end >= 0; end = buffered.indexOf('\n')) {
        const line = buffered.slice(0, end);
        buffered = buffered.slice(end + 1);
        if (line.startsWith('REPORT ')) result = JSON.parse(line.slice(7));
      }
    });
    child.on('exit', () => {
      clearTimeout(timer);
      if (result) resolve(result);
      else reject(new Error('no figures from the test host'));
    });
  });
}

async function runInChromium(session) {
  const context = await session.browser.newContext({ viewport: { width: 1024, height: 768 } });
  await context.route((url) => url.pathname === '/probe.html',
    (route) => route.fulfill({ contentType: 'text/html', body: require('node:fs').readFileSync(PROBE) }));
  const page = await context.newPage();
  await page.goto(session.url('/probe.html'));
  await page.waitForFunction(() => window.__lineCount && window.__lineCount.counting, null, { timeout: 300000, polling: 100 });
  const figures = await page.evaluate(() => window.__lineCount);
  await context.close();
  return figures;
}

const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

function print(engine, runs) {
  const pick = (f) => median(runs.map(f));
  console.log(`${engine} (median of ${runs.length}, ms since the page's start):`);
  console.log(`  first chat line ${pick((r) => r.first_line)}, line count ${pick((r) => r.count)} ("${runs[0].count_text}"),` +
    ` search index ready ${pick((r) => r.index)} (where the count came before)`);
  console.log(`  counting a day from entries not yet read: day 12 ${pick((r) => r.counting[12].ms)} ms` +
    ` (${runs[0].counting[12].lines} lines), day 15 ${pick((r) => r.counting[15].ms)} ms, day 21 ${pick((r) => r.counting[21].ms)} ms`);
}

(async () => {
  const webkit = [];
  for (let i = 0; i < ROUNDS; i++) webkit.push(await runInWebKit());
  print('WebKitGTK, test host', webkit);
  const { openSession } = require(path.join(ROOT, 'tests', 'browser', 'lib', 'harness'));
  const session = await openSession();
  const chromium = [];
  try {
    for (let i = 0; i < ROUNDS; i++) chromium.push(await runInChromium(session));
  } finally {
    await session.close();
  }
  print('Chromium, page_server', chromium);
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
