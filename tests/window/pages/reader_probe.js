// Put into a copy of the viewer's own page (index.html) by
// reader_window_test.py, so that the page runs as in the program, as the
// window's top document: the probe reports what a reader sees of it (the
// layout, where the day buttons, the chat and the reading controls stand,
// the chat's text size, the line at the top of the chat, the status line
// and the note) and the window's state (its toplevel windows, the engine's
// zoom level), each time any of it changes.
'use strict';
(function () {
  const shell = window.__SHELL__;
  const report = (item) => shell.invoke('test_report', item);

  function box(element) {
    if (!element || element.offsetParent === null) return null;
    const r = element.getBoundingClientRect();
    return {
      left: Math.round(r.left), top: Math.round(r.top), right: Math.round(r.right), bottom: Math.round(r.bottom),
      x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2),
    };
  }

  function text(element) {
    return element ? element.textContent.replace(/\s+/g, ' ').trim() : '';
  }

  // The chat line under the top edge of the chat's scrolled area (cut to
  // 160 characters, as the other probes report lines), and how far it
  // stands out above that edge.
  function topLine(scroller) {
    if (!scroller) return { text: '', offset: 0 };
    const area = scroller.getBoundingClientRect();
    let element = document.elementFromPoint(area.left + 20, area.top + 1);
    while (element && !(element.matches('.chat_message') && element.parentElement.matches('.chat_message'))) {
      element = element.parentElement;
    }
    if (!element) return { text: '', offset: 0 };
    return { text: element.textContent.slice(0, 160), offset: Math.round(element.getBoundingClientRect().top - area.top) };
  }

  // How often the focus has moved, so that a test can await each key's move.
  let focus_moves = 0;
  document.addEventListener('focusin', () => { focus_moves++; });

  function activeName() {
    const active = document.activeElement;
    if (!active) return '';
    if (active.id) return active.id;
    return active.hasAttribute('data-day') ? 'day ' + active.getAttribute('data-day') : active.nodeName;
  }

  function pageState() {
    if (!window.ViewState || !document.getElementById('reader_tools')) return null;
    const chat = document.getElementById('history_chat');
    const scroller = chat.querySelector('.simplebar-content-wrapper');
    const lines = chat.querySelectorAll('.chat_message > .chat_message');
    const days = {};
    for (const button of document.querySelectorAll('.deck_button[data-day]')) days[button.getAttribute('data-day')] = box(button);
    const pressed = document.querySelector('.deck_button[aria-pressed="true"]');
    const controls = {};
    for (const id of ['layout_button', 'text_larger', 'text_smaller', 'save_button', 'print_button', 'continue_button',
      'location', 'player', 'search']) {
      controls[id] = box(document.getElementById(id));
    }
    for (const choice of document.querySelectorAll('#save_dialog [data-format]')) {
      controls['save_' + choice.getAttribute('data-format')] = box(choice);
    }
    const select = (id) => document.getElementById(id);
    const view = window.ViewState.current();
    const dialog = select('save_dialog');
    return {
      name: 'page', reader: document.documentElement.classList.contains('reader_layout'),
      viewport: { width: window.innerWidth, height: window.innerHeight }, ratio: window.devicePixelRatio,
      days, pressed: pressed ? pressed.getAttribute('data-day') : null, chat: box(chat), controls,
      chat_font: lines.length ? parseFloat(window.getComputedStyle(lines[0]).fontSize) : 0,
      layout_pressed: select('layout_button').getAttribute('aria-pressed'),
      size_shown: text(select('text_size_shown')),
      day: String(view.day), location: select('location').value, player: select('player').value,
      options: {
        location: Array.from(select('location').options, (o) => o.value),
        player: Array.from(select('player').options, (o) => o.value),
      },
      query: view.query, lines: lines.length, busy: chat.getAttribute('aria-busy') === 'true',
      top: topLine(scroller), scroll: scroller ? Math.round(scroller.scrollTop) : 0,
      status: text(select('reader_status')),
      note: select('continue_note').hidden ? '' : text(select('continue_button')),
      save_dialog: !!dialog && !dialog.hidden,
      active: activeName(), focus_moves, in_chat: chat.contains(document.activeElement),
    };
  }

  let last = '';
  async function poll() {
    const page = pageState();
    const win = await shell.invoke('test_window_state', {});
    const state = { ...(page || { name: 'page' }), windows: win.windows, zoom: win.zoom, focus: win.focus };
    const now = JSON.stringify(state);
    if (now !== last) {
      last = now;
      await report(state);
    }
    setTimeout(poll, 250);
  }
  report({ name: 'started' }).then(poll);
}());
