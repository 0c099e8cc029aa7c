// Loaded first in a copy of the viewer document (the real program's web view
// through the test host, or headless Chromium): records what each slice of
// the chat's start-up fill cost, as the renderer tells the chat's skipping
// of lines out of sight (ChatSkip's noteSlice: the lines in at the slice's
// end, the lines it added, its ms), and whether lines were skipped then.
(function () {
  'use strict';
  const shell = window.__SHELL__;
  const hosted = Boolean(shell && typeof shell.invoke === 'function');
  const report = (value) => (hosted ? shell.invoke('test_report', value) : Promise.resolve());
  const results = { slices: [] };
  window.__benchResults = results;
  window.__benchDone = false;
  const busy = () => document.getElementById('history_chat').hasAttribute('aria-busy');
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));

  document.addEventListener('DOMContentLoaded', () => {
    const create = ChatSkip.create;
    ChatSkip.create = function (selector, options) {
      const skip = create(selector, options);
      if (selector.indexOf('#history_chat') !== 0) return skip;
      const note = skip.noteSlice;
      skip.noteSlice = function (shown, added, spent) {
        const skipping = skip.active();
        note(shown, added, spent);
        results.slices.push([shown, added, Math.round(spent * 10) / 10, skipping]);
      };
      return skip;
    };
  });

  async function run() {
    while (!(Array.isArray(history) && history.length > 0 && document.querySelectorAll('#history_chat .chat_message').length > 100 && !busy())) {
      await frame();
    }
    results.whole = Math.round(performance.now());
  }
  window.addEventListener('load', () => run().catch((error) => { results.error = String(error.stack || error); })
    .then(() => {
      window.__benchDone = true;
      return report(results).then(() => (hosted ? shell.invoke('test_close', {}) : null));
    }));
}());
