'use strict';
// The page's look in headless Chromium through page_server: style sheets,
// font, images and the layout they produce. The data tables are held back
// (their requests never complete), so the page stays as parsed: "Loading..."
// in the chat area, the message box hidden.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { openSession, ROOT } = require('./lib/harness');

let session;
test.before(async () => { session = await openSession(); });
test.after(async () => { await session.close(); });

// Opens the document at the given viewport; returns { page, responses }.
async function openPage(viewport = { width: 1024, height: 768 }) {
  const page = await session.newPage(viewport);
  await page.route('**/json/**', () => {});  // never answered
  const responses = new Map();
  page.on('response', (r) => responses.set(new URL(r.url()).pathname, r));
  await page.goto(session.url('/'), { waitUntil: 'load' });
  await page.evaluate(() => document.fonts.ready);
  return { page, responses };
}

async function close(page) { await page.context().close(); }

// getBoundingClientRect of every element matching the selector.
function boxes(page, selector) {
  return page.$$eval(selector, (els) => els.map((e) => {
    const r = e.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  }));
}

const near = (actual, expected, what, tolerance = 0.05) =>
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual}, expected ${expected}`);

test('style sheets, scripts and icon arrive with their types and the style sheets apply', async (t) => {
  const { page, responses } = await openPage();
  const expected = [
    ['/css/lib/simplebar.css', 'text/css'],
    ['/css/index.css', 'text/css'],
    ['/js/libs/jquery-3.7.0.min.js', 'text/javascript'],
    ['/js/libs/mobile-detect.js', 'text/javascript'],
    ['/js/libs/simplebar.min.js', 'text/javascript'],
    // The page's own scripts: every file of page/js.
    ...fs.readdirSync(path.join(ROOT, 'page', 'js')).filter((n) => n.endsWith('.js')).map((n) => [`/js/${n}`, 'text/javascript']),
    ['/fonts/CenturyGothic.ttf', 'application/font-sfnt'],
  ];
  for (const [file, type] of expected) {
    await t.test(file, () => {
      assert.ok(responses.has(file), `${file} was not requested`);
      assert.equal(responses.get(file).headers()['content-type'], type);
    });
  }
  await t.test('both linked sheets are in effect', async () => {
    const applied = await page.evaluate(() => {
      // A probe of SimpleBar's track, and the page's own body rule.
      const probe = document.createElement('div');
      probe.className = 'simplebar-track simplebar-vertical';
      document.body.append(probe);
      const track = getComputedStyle(probe);
      const result = {
        trackPosition: track.position,
        trackWidth: track.width,
        bodyFont: getComputedStyle(document.body).fontFamily,
        bodyMargin: getComputedStyle(document.body).margin,
      };
      probe.remove();
      return result;
    });
    assert.deepEqual(applied, {
      trackPosition: 'absolute', trackWidth: '11px', bodyFont: 'century-goldic, serif', bodyMargin: '0px',
    });
  });
  await t.test('the scripts ran: SimpleBar is a global of the page', async () => {
    assert.equal(await page.evaluate(() => typeof SimpleBar), 'function');
  });
  await close(page);
});

test('effective values that the boxes alone do not show', async (t) => {
  const { page } = await openPage();
  const cases = [
    // selector, property, computed value
    ['body', 'backgroundImage', `url("${session.origin}/images/background.png")`],
    ['body', 'backgroundRepeat', 'no-repeat'],
    ['body', 'backgroundPosition', '50% 0%'],
    ['body', 'backgroundAttachment', 'fixed'],
    ['body', 'backgroundSize', 'cover'],  // after the shorthand, which would reset it
    ['body', 'fontSize', '12px'],
    ['body', 'color', 'rgb(0, 0, 0)'],
    ['.crew_img_left', 'backgroundPosition', '100% 0px'],
    ['.crew_img_left', 'backgroundRepeat', 'repeat'],
    ['.crew_list_border_left', 'backgroundSize', '100% 100%'],
    ['.players_list', 'backgroundSize', '100% 100%'],
    ['.content_list', 'textAlign', 'center'],
    ['.deck_button', 'lineHeight', '50px'],
    ['.deck_button', 'textAlign', 'center'],
    ['.deck_button', 'backgroundSize', '100% 100%'],
    ['.deck_button', 'borderTopStyle', 'none'],
    ['.register_table td', 'textAlign', 'right'],
    ['hr', 'width', '300px'],
    ['#history_chat', 'textAlign', 'left'],
    ['#error', 'display', 'none'],
    ['#error', 'position', 'fixed'],
    ['#error', 'zIndex', '999999999'],
    ['#error_text', 'textAlign', 'center'],
    ['#error_text', 'marginTop', '20px'],
    ['#error_close', 'display', 'none'],
    ['#error_close', 'zIndex', '99999'],
  ];
  for (const [selector, property, value] of cases) {
    await t.test(`${selector} ${property}`, async () => {
      assert.equal(await page.$eval(selector, (e, p) => getComputedStyle(e)[p], property), value);
    });
  }
  await close(page);
});

test('the page font loads and covers Latin, Cyrillic and the numero sign', async (t) => {
  const { page } = await openPage();
  const faces = await page.evaluate(() => [...document.fonts].map((f) => [f.family, f.status]));
  assert.deepEqual(faces, [['century-goldic', 'loaded']]);
  // A letter the face lacks falls back to the next family, so it measures
  // differently with a serif and with a monospace fallback.
  for (const text of ['Loading', 'Жизнь на борту', 'Berth №45']) {
    await t.test(text, async () => {
      const [withSerif, withMono] = await page.evaluate((s) => {
        const ctx = document.createElement('canvas').getContext('2d');
        return ['serif', 'monospace'].map((fallback) => {
          ctx.font = `40px century-goldic, ${fallback}`;
          return ctx.measureText(s).width;
        });
      }, text);
      assert.equal(withSerif, withMono);
    });
  }
  await close(page);
});

test('the images load at their sizes', async (t) => {
  const { page } = await openPage();
  const images = [
    ['/images/background.png', 3560, 1028],
    ['/images/crew_list.png', 838, 191],
    ['/images/crew_list_left.png', 276, 191],
    ['/images/crew_list_right.png', 276, 191],
    ['/images/crew_list_border_top.png', 936, 48],
    ['/images/crew_list_border_bottom.png', 936, 48],
    ['/images/crew_list_border_left.png', 48, 100],
    ['/images/crew_list_border_right.png', 48, 100],
    ['/images/list_bg.png', 800, 1155],
    ['/images/game/deck_button.png', 90, 58],
    ['/images/game/deck_button_hover.png', 90, 58],
  ];
  for (const [src, width, height] of images) {
    await t.test(src, async () => {
      const size = await page.evaluate((s) => new Promise((resolve) => {
        const img = new Image();
        img.onload = () => resolve([img.naturalWidth, img.naturalHeight]);
        img.onerror = () => resolve(null);
        img.src = s;
      }), src);
      assert.deepEqual(size, [width, height]);
    });
  }
  await t.test('/favicon.ico: one 16 x 16 32-bit image, red in the middle, clear in the corner', async () => {
    // The query (which the page protocol drops) keeps Chromium from treating
    // this as its own icon request, which fails while requests are routed.
    const bytes = await page.evaluate(async () =>
      [...new Uint8Array(await (await fetch('/favicon.ico?bytes')).arrayBuffer())]);
    const buf = Buffer.from(bytes);
    assert.equal(buf.length, 1150);
    assert.deepEqual([buf.readUInt16LE(0), buf.readUInt16LE(2), buf.readUInt16LE(4)], [0, 1, 1]);
    assert.deepEqual([buf[6], buf[7], buf.readUInt16LE(12), buf.readUInt32LE(14), buf.readUInt32LE(18)],
      [16, 16, 32, 1128, 22]);
    assert.deepEqual([buf.readUInt32LE(22), buf.readInt32LE(26), buf.readInt32LE(30), buf.readUInt16LE(36)],
      [40, 16, 32, 32]);
    const pixel = (x, y) => {  // BGRA, rows bottom up
      const at = 22 + 40 + ((15 - y) * 16 + x) * 4;
      return { r: buf[at + 2], g: buf[at + 1], b: buf[at], a: buf[at + 3] };
    };
    const middle = pixel(8, 8);
    assert.ok(middle.a === 255 && middle.r > 150 && middle.g < 80 && middle.b < 80, JSON.stringify(middle));
    assert.equal(pixel(0, 0).a, 0);
    assert.equal(pixel(15, 15).a, 0);
  });
  await close(page);
});

test('layout at 1024 x 768', async (t) => {
  const { page } = await openPage();
  const viewWidth = await page.evaluate(() => document.documentElement.clientWidth);
  const frameLeft = (viewWidth - 936) / 2;

  await t.test('the framed list is a centred column 936 wide around an 840 wide panel', async () => {
    const [top] = await boxes(page, '.crew_list_top_border');
    const [middle] = await boxes(page, '.registration_block');
    const [bottom] = await boxes(page, '.crew_list_bottom_border');
    const [panel] = await boxes(page, '.players_list');
    const [left] = await boxes(page, '.crew_list_border_left');
    const [right] = await boxes(page, '.crew_list_border_right');
    for (const [name, box, width] of [['top', top, 936], ['middle', middle, 936], ['bottom', bottom, 936],
      ['panel', panel, 840], ['left side', left, 48], ['right side', right, 48]]) {
      near(box.width, width, `${name} width`);
    }
    near(top.x, frameLeft, 'frame left');
    near(top.height, 48, 'top edge height');
    near(bottom.height, 48, 'bottom edge height');
    near(middle.y, top.y + 48, 'middle row under the top edge');
    near(bottom.y, middle.y + middle.height, 'bottom edge under the middle row');
    near(panel.x, frameLeft + 48, 'panel left');
    near(left.height, panel.height, 'left side stretches to the panel');
    near(right.height, panel.height, 'right side stretches to the panel');
  });

  await t.test('ten day buttons of 79 x 50 share one row', async () => {
    const buttons = await boxes(page, '#day_buttons .deck_button');
    const [panel] = await boxes(page, '.players_list');
    assert.equal(buttons.length, 10);
    buttons.forEach((b, i) => {
      near(b.width, 79, `button ${i} width`);
      near(b.height, 50, `button ${i} height`);
      near(b.y, panel.y, `button ${i} top`);
      near(b.x, panel.x + i * 84, `button ${i} left`);
    });
    const heights = await page.$$eval('.deck_button', (els) => els.map((e) => e.scrollHeight));
    assert.deepEqual(heights, Array(10).fill(50), 'every label stays on one line');
  });

  await t.test('the chat area is 831.6 x 300, centred in the panel, however much it holds', async () => {
    const [panel] = await boxes(page, '.players_list');
    const [chat] = await boxes(page, '#history_chat');
    near(chat.width, 831.6, 'chat width', 0.01);
    near(chat.height, 300, 'chat height');
    near(chat.x - panel.x, panel.x + panel.width - (chat.x + chat.width), 'chat centred', 0.01);
    const pageHeight = await page.evaluate(() => document.documentElement.scrollHeight);
    await page.evaluate(() => {
      const target = document.querySelector('#history_chat .simplebar-content') || document.getElementById('history_chat');
      target.innerHTML = '<div class="chat_message">line</div><br>'.repeat(400);
    });
    const [full] = await boxes(page, '#history_chat');
    near(full.height, 300, 'chat height when full');
    assert.equal(await page.evaluate(() => document.documentElement.scrollHeight), pageHeight);
  });

  await t.test('the banner fills the width with its 838 wide centre in the middle', async () => {
    const [banner] = await boxes(page, '.crew_img');
    const [left] = await boxes(page, '.crew_img_left');
    const [centre] = await boxes(page, '.crew_img_center');
    const [right] = await boxes(page, '.crew_img_right');
    near(banner.height, 191, 'banner height');
    near(banner.width, viewWidth, 'banner width');
    near(centre.width, 838, 'centre width');
    near(centre.x, (viewWidth - 838) / 2, 'centre left');
    near(left.width, right.width, 'sides equal');
    near(centre.x - frameLeft, 49, 'centre stands 49px inside the frame');
  });

  await t.test('the message box is 417 wide, at least 168 high, centred over the dimming layer', async () => {
    await page.evaluate(() => {
      document.getElementById('error').style.display = 'block';
      document.getElementById('error_close').style.display = 'block';
      window.scrollTo(0, 200);
    });
    const [box] = await boxes(page, '#error');
    const [dim] = await boxes(page, '#error_close');
    near(box.width, 417, 'box width');
    assert.ok(box.height >= 168, `box height ${box.height}`);
    near(box.x + box.width / 2, viewWidth / 2, 'horizontal centre', 0.5);
    near(box.y + box.height / 2, 768 / 2, 'vertical centre', 0.5);
    assert.deepEqual([dim.x, dim.y, dim.height], [0, 0, 768]);
    near(dim.width, viewWidth, 'dimming layer width');
    const stack = await page.evaluate(() => [
      getComputedStyle(document.getElementById('error_close')).backgroundColor,
      document.elementFromPoint(innerWidth / 2, innerHeight / 2).closest('#error') !== null,
      document.elementFromPoint(5, 5).id,
    ]);
    assert.deepEqual(stack, ['rgba(0, 0, 0, 0.5)', true, 'error_close']);
  });
  await close(page);
});

test('hover faces: day buttons, speaker names and links', async (t) => {
  const { page } = await openPage();
  await page.evaluate(() => {
    const chat = document.querySelector('#history_chat .simplebar-content') || document.getElementById('history_chat');
    chat.innerHTML = '<div class="chat_message"><span class="chat_name">Name</span> <a href="#x">link</a></div>';
  });
  const cases = [
    ['.deck_button[data-day="15"]', 'backgroundImage', /deck_button\.png/, /deck_button_hover\.png/],
    ['.deck_button[data-day="15"]', 'cursor', /^default$/, /^pointer$/],
    ['.chat_name', 'textDecorationLine', /^none$/, /^underline$/],
    ['.chat_name', 'cursor', /^auto$/, /^pointer$/],
    ['#history_chat a', 'textDecorationLine', /^none$/, /^underline$/],
    ['#history_chat a', 'color', /^rgb\(128, 128, 128\)$/, /^rgb\(128, 128, 128\)$/],
  ];
  for (const [selector, property, before, after] of cases) {
    await t.test(`${selector} ${property}`, async () => {
      await page.mouse.move(1, 1);
      const read = () => page.$eval(selector, (e, p) => getComputedStyle(e)[p], property);
      assert.match(await read(), before);
      await page.hover(selector);
      assert.match(await read(), after);
    });
  }
  await close(page);
});

test('window widths: the frame keeps 936, the banner sides take the rest', async (t) => {
  // The windows are tall enough for the whole page, so no vertical scrollbar
  // takes width.
  const widths = [
    // window width, frame left, page scroll width, banner side, banner centre
    [1280, 172, 1280, 221, 838],
    [936, 0, 936, 49, 838],
    [900, 0, 936, 31, 838],
    [800, 0, 936, 0, 800],
  ];
  for (const [width, frameLeft, scrollWidth, side, centre] of widths) {
    await t.test(`${width}px`, async () => {
      const { page } = await openPage({ width, height: 1000 });
      const [frame] = await boxes(page, '.registration_block');
      const [left] = await boxes(page, '.crew_img_left');
      const [right] = await boxes(page, '.crew_img_right');
      const [banner] = await boxes(page, '.crew_img_center');
      near(frame.width, 936, 'frame width');
      near(frame.x, frameLeft, 'frame left');
      assert.equal(await page.evaluate(() => document.documentElement.scrollWidth), scrollWidth);
      await page.evaluate(() => window.scrollTo(500, 0));
      assert.equal(await page.evaluate(() => window.scrollX), scrollWidth - width, 'sideways scroll');
      near(left.width, side, 'banner left side');
      near(right.width, side, 'banner right side');
      near(banner.width, centre, 'banner centre');
      await close(page);
    });
  }
});
