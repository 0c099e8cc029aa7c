'use strict';
// One measurement in the real program's web view: the test host (the shell's
// run routine with the real core and GTK backend) serves a copy of the viewer
// document at the root of the application origin, with the probe's driver
// loaded first, and prints the driver's figures. Needs an X display.
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { viewerCopy } = require('./viewer_copy');

// The web process of the host: its child named WebKitWebProcess.
function webProcessOf(hostPid) {
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (parent === hostPid && name.startsWith('WebKitWebProces')) return Number(entry);
    } catch {
      // the process has ended meanwhile
    }
  }
  return null;
}

// Resident and proportional set size of a process, in MiB.
function memoryOf(pid) {
  const kib = (text, key) => Number((text.match(new RegExp(`^${key}:\\s+(\\d+) kB`, 'm')) || [0, NaN])[1]);
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  const rollup = fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  return { rss: kib(status, 'VmRSS') / 1024, pss: kib(rollup, 'Pss') / 1024 };
}

// The engine checks its memory every few seconds and collects garbage then
// (src/gtk/engine_memory.cpp), so a single reading depends on where it falls
// in that cycle. Reads the process once a second until five readings in a
// row lie within 1 % (20 readings at most) and reports the last, with the
// first one as `early` and the seconds it took as `settledAfter`.
function sampleUntilStill(pid, report) {
  const readings = [memoryOf(pid)];
  const note = () => {
    const last = readings[readings.length - 1];
    report({ ...last, early: readings[0].rss, settledAfter: readings.length - 1 });
  };
  note();
  const sampler = setInterval(() => {
    try {
      readings.push(memoryOf(pid));
    } catch {
      clearInterval(sampler); // the process has ended
      return;
    }
    note();
    const rss = readings.slice(-5).map((reading) => reading.rss);
    if ((rss.length === 5 && Math.max(...rss) <= Math.min(...rss) * 1.01) || readings.length >= 20) clearInterval(sampler);
  }, 1000);
  return sampler;
}

// Runs the viewer (variant 'ours' or 'reference') once in the test host with
// the given plan ('mode=chat', 'mode=transfer&port=N'); resolves to the
// driver's figures, with `memory` read from the web process while the driver
// pauses for it. `driver`: another probe than bench/page/probe/driver.js.
function runInWebKit(host, variant, plan, timeoutMs = 1200000, driver = undefined) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'chat-bench-'));
  const page = viewerCopy(folder, variant, driver);
  return new Promise((resolve, reject) => {
    const child = spawn(host, ['--page', page, '--param', plan], { stdio: ['ignore', 'pipe', 'pipe'] });
    let memory = null;
    let sampler = null;
    let result = null;
    let buffered = '';
    let errors = '';
    const timer = setTimeout(() => child.kill('SIGKILL'), timeoutMs);
    child.stderr.on('data', (chunk) => { errors = (errors + chunk).slice(-4000); });
    child.stdout.on('data', (chunk) => {
      buffered += chunk;
      let end;
      while ((end = buffered.indexOf('\n')) >= 0) {
        const line = buffered.slice(0, end);
        buffered = buffered.slice(end + 1);
        if (!line.startsWith('REPORT ')) continue;
        const value = JSON.parse(line.slice(7));
        if (value.mode === 'memory' && Object.keys(value).length === 1) {
          const pid = webProcessOf(child.pid);
          if (pid) sampler = sampleUntilStill(pid, (reading) => { memory = reading; });
        } else {
          result = value;
        }
      }
    });
    child.on('exit', () => {
      clearTimeout(timer);
      clearInterval(sampler);
      fs.rmSync(folder, { recursive: true, force: true });
      if (!result) return reject(new Error(`no figures from the test host (${variant}, ${plan}): ${errors}`));
      if (result.error) return reject(new Error(`${variant}: ${result.error}`));
      result.memory = memory;
      resolve(result);
    });
  });
}

module.exports = { runInWebKit, webProcessOf, memoryOf };
