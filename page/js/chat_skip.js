// Chat lines out of sight skipped by the engine. A line wrapper under
// `content-visibility: auto` is neither laid out in depth nor painted while it
// is out of sight, so adding lines to a long chat keeps a flat cost and a day
// is in place sooner. Such a wrapper also clips what sticks out of it: a line
// that might hold a word wider than the chat is left out of the rule, by its
// position, so that it still makes the chat scroll sideways. A line is
// skipped only when its longest unbreakable run, counted in characters at the
// widest glyph its characters may have, fits the chat's width.
//
// The rules live in a style element of their own: the lines' markup stays as
// it is. The fill's slices tell whether the engine skips at a flat cost:
// where the time a slice spends on each line grows with the lines skipped
// (WebKitGTK 2.50), the rules are dropped for good. They wait, too, for the
// page's font to be loaded.
var chat_skip = null; // { style, width, glyph, height, kept, off, early, slow } once begun
var chat_skip_refused = false; // the engine's cost per skipped line grew


var SKIP_LINE_SELECTOR = '#history_chat .simplebar-content > .chat_message';
var SKIP_HEIGHT_GUESS = 40;   // px of a line not yet laid out, before the first screen tells
var SKIP_KEPT_MAX = 50;       // lines left out of the rule in one chat, at most
var SKIP_EARLY_LINES = 250;   // a slice ending with at most this many lines shown is early
// Characters whose glyphs are measured: Latin, Greek, Cyrillic and general
// punctuation, and three signs. A line with any other character is not skipped.
var SKIP_MEASURED_RANGES = [[0x20, 0x24f], [0x370, 0x4ff], [0x2000, 0x206f], [0x20ac, 0x20ac], [0x2116, 0x2116], [0x2122, 0x2122]];
var SKIP_MEASURED = new RegExp('^[' + SKIP_MEASURED_RANGES.map(function (range) {
    return SkipCodeEscape(range[0]) + '-' + SkipCodeEscape(range[1]);
}).join('') + ']*$');

function SkipCodeEscape(code) {
    return '\\u' + ('000' + code.toString(16)).slice(-4);
}

// Widest advance, in px, of the measured characters in the chat's font; 0
// while that font is not loaded.
function SkipWidestGlyph(content) {
    var font = getComputedStyle(content).font;
    if (!font || (document.fonts && !document.fonts.check(font))) return 0;
    var context = document.createElement('canvas').getContext('2d');
    if (!context) return 0;
    context.font = font;
    var widest = 0;
    for (var r = 0; r < SKIP_MEASURED_RANGES.length; r++) {
        for (var code = SKIP_MEASURED_RANGES[r][0]; code <= SKIP_MEASURED_RANGES[r][1]; code++) {
            widest = Math.max(widest, context.measureText(String.fromCharCode(code)).width);
        }
    }
    return widest;
}

// Starts skipping once the chat's first screen is in and laid out, when the
// engine and the font allow it; the lines already in are looked at as well.
function ChatSkipBegin(content) {
    if (chat_skip !== null || chat_skip_refused) return;
    var glyph = SkipWidestGlyph(content);
    if (glyph <= 0) return;
    var style = document.createElement('style');
    document.head.appendChild(style);
    chat_skip = { style: style, width: 0, glyph: glyph, height: SKIP_HEIGHT_GUESS, kept: [], off: false, early: Infinity, slow: 0 };
    ChatSkipReset(content);
    var lines = content.children;
    for (var i = 0; i < lines.length; i++) {
        if (!SkipLineFits(lines[i].innerHTML)) chat_skip.kept.push(i + 1);
    }
    if (chat_skip.kept.length > SKIP_KEPT_MAX) chat_skip.off = true;
    if (lines.length > 0) chat_skip.height = Math.max(1, Math.round(content.scrollHeight / lines.length));
    ChatSkipWrite();
}

// Notes what a slice cost for each line, with `shown` lines in at its end.
// The early slices of a chat set the mark; two slices in a row that cost
// more than ten times as much (plus 1 ms) tell that the engine's cost per
// skipped line grows with their number, and the rules go for good. The
// margin is wide: a wrong verdict costs a restyle of every line, and where
// the cost does grow it soon passes any bound.
function ChatSkipNoteSlice(shown, line_ms) {
    if (!ChatSkipActive()) return;
    if (shown <= SKIP_EARLY_LINES) {
        chat_skip.early = Math.min(chat_skip.early, line_ms);
        return;
    }
    chat_skip.slow = line_ms > 10 * chat_skip.early + 1 ? chat_skip.slow + 1 : 0;
    if (chat_skip.slow >= 2) {
        chat_skip_refused = true;
        chat_skip.off = true;
        ChatSkipWrite();
    }
}

// A new chat in `content`, just emptied: nothing is kept out of the rule.
function ChatSkipReset(content) {
    if (chat_skip === null) return;
    var style = getComputedStyle(content);
    chat_skip.width = content.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    chat_skip.kept = [];
    chat_skip.off = chat_skip_refused;
    chat_skip.early = Infinity; // slices are compared within one chat
    chat_skip.slow = 0;
    ChatSkipWrite();
}

// Notes lines about to be appended at 0-based position `first` on: those
// that may be wider than the chat keep their own rendering.
function ChatSkipLines(markups, first) {
    if (chat_skip === null || chat_skip.off) return;
    var added = false;
    for (var i = 0; i < markups.length; i++) {
        if (!SkipLineFits(markups[i])) {
            chat_skip.kept.push(first + i + 1);
            added = true;
        }
    }
    if (!added) return;
    // Each change of the rules restyles every line: past a few kept lines,
    // this chat goes without skipping.
    if (chat_skip.kept.length > SKIP_KEPT_MAX) chat_skip.off = true;
    ChatSkipWrite();
}

// Whether a line's markup provably fits the chat's width. Only the tags a
// line of text holds may appear; they are taken out without a break between
// what they join (but <br>, which breaks). A numeric entity counts as its
// character, a named one at its written length, which only lengthens a run.
// Runs end at spaces only.
function SkipLineFits(markup) {
    if (/<(?!\/?(div|span|mark|br)[\s>])/.test(markup)) return false;
    var text = markup.replace(/<br>/g, ' ').replace(/<[^>]*>/g, '').replace(/&#(x[0-9a-f]+|[0-9]+);/gi, SkipEntityCharacter);
    if (!SKIP_MEASURED.test(text)) return false;
    var runs = text.split(/[ \t\n\r\f]+/);
    var longest = 0;
    for (var i = 0; i < runs.length; i++) longest = Math.max(longest, runs[i].length);
    return longest * chat_skip.glyph <= chat_skip.width;
}

function SkipEntityCharacter(entity, number) {
    var code = number[0] === 'x' || number[0] === 'X' ? parseInt(number.slice(1), 16) : parseInt(number, 10);
    // Out of the measured ranges (or no character at all): fails the test.
    return code >= 0x20 && code <= 0xffff ? String.fromCharCode(code) : '\u0000';
}

function ChatSkipWrite() {
    var rules = '';
    if (!chat_skip.off) {
        rules = SKIP_LINE_SELECTOR + ' { content-visibility: auto; contain-intrinsic-size: auto ' + chat_skip.height + 'px; }';
        if (chat_skip.kept.length > 0) {
            rules += '\n' + chat_skip.kept.map(function (position) {
                return SKIP_LINE_SELECTOR + ':nth-child(' + position + ')';
            }).join(',\n') + ' { content-visibility: visible; }';
        }
    }
    if (chat_skip.style.textContent !== rules) chat_skip.style.textContent = rules;
}

// Whether the chat being filled has its lines out of sight skipped.
function ChatSkipActive() {
    return chat_skip !== null && !chat_skip.off;
}
