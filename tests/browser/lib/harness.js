'use strict';
// Shared set-up of the browser tests: the page served by the program's own
// page_server, loaded in Debian's Chromium through playwright-core.
const { spawn } = require('node:child_process');
const path = require('node:path');
const readline = require('node:readline');
const { chromium } = require('playwright-core');

const ROOT = path.resolve(__dirname, '..', '..', '..');
const BUILD = process.env.BUILD_DIR || path.join(ROOT, 'build');
const ORIGIN = 'http://solmerand.localhost';

// Starts page_server on a free port; resolves to { port, stop() }.
function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(BUILD, 'page_server'), ['0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`page_server exited with ${code}`)));
    const lines = readline.createInterface({ input: child.stdout });
    lines.once('line', (line) => {
      const match = /127\.0\.0\.1:(\d+)/.exec(line);
      if (!match) return reject(new Error(`unexpected page_server line: ${line}`));
      resolve({
        port: Number(match[1]),
        stop: () => child.kill('SIGTERM'),
      });
    });
  });
}

// Launches headless Chromium with solmerand.localhost mapped to the server.
async function launchBrowser(port, extraArgs = []) {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--no-first-run', '--disable-quic', '--disable-sync',
      `--host-resolver-rules=MAP solmerand.localhost 127.0.0.1:${port}`,
      ...extraArgs,
    ],
  });
}

// Server and browser together, for a test file's before/after hooks.
async function openSession(options = {}) {
  const server = await startServer();
  const browser = await launchBrowser(server.port, options.args);
  return {
    server,
    browser,
    origin: ORIGIN,
    url: (p = '/') => ORIGIN + p,
    async newPage(viewport = { width: 1024, height: 768 }) {
      const context = await browser.newContext({ viewport });
      return context.newPage();
    },
    async close() {
      await browser.close();
      server.stop();
    },
  };
}

module.exports = { ROOT, BUILD, ORIGIN, startServer, launchBrowser, openSession };
