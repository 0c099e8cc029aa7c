// Chat lines out of sight skipped by the engine. A line wrapper under
// `content-visibility: auto` is neither laid out in depth nor painted while it
// is out of sight, so adding lines to a long chat keeps a flat cost. Such a
// wrapper also clips what sticks out of it: a line that might hold a word
// wider than the chat is left out of the rule, by its position, so that it
// still makes the chat scroll sideways. A line is skipped only when its
// longest unbreakable run, counted in characters at the widest glyph its
// characters may have, fits the chat's width.
//
// The rules live in a style element of their own: the lines' markup stays as
// it is. The fill's slices tell whether the engine skips at a flat cost;
// where the cost of a slice grows with the lines skipped, the rules are
// dropped for good, in every region (bench/README.md, "Skipping lines out of
// sight"). They wait, too, for the page's font to be loaded.
var ChatSkip = (function () {
    'use strict';

    var HEIGHT_GUESS = 40;   // px of a line not yet laid out, before the first screen tells
    var KEPT_MAX = 50;       // lines left out of the rule in one chat, at most
    var EARLY_LINES = 250;   // a slice ending with at most this many lines shown is early
    // A later slice's cost beyond its own lines (at the early rate) that
    // tells the engine's cost grows with the lines skipped: in ms, and in ms
    // for each line in.
    var BEYOND_MS = 2;
    var BEYOND_MS_PER_LINE = 0.02;
    // Characters whose glyphs are measured: Latin, Greek, Cyrillic and general
    // punctuation, and three signs. A line with any other character is not skipped.
    var MEASURED_RANGES = [[0x20, 0x24f], [0x370, 0x4ff], [0x2000, 0x206f], [0x20ac, 0x20ac], [0x2116, 0x2116], [0x2122, 0x2122]];
    var MEASURED = new RegExp('^[' + MEASURED_RANGES.map(function (range) {
        return codeEscape(range[0]) + '-' + codeEscape(range[1]);
    }).join('') + ']*$');

    function codeEscape(code) {
        return '\\u' + ('000' + code.toString(16)).slice(-4);
    }

    // Widest advance, in px, of the measured characters in the chat's font; 0
    // while that font is not loaded.
    function widestGlyph(content) {
        var font = getComputedStyle(content).font;
        if (!font || (document.fonts && !document.fonts.check(font))) return 0;
        var context = document.createElement('canvas').getContext('2d');
        if (!context) return 0;
        context.font = font;
        var widest = 0;
        for (var r = 0; r < MEASURED_RANGES.length; r++) {
            for (var code = MEASURED_RANGES[r][0]; code <= MEASURED_RANGES[r][1]; code++) {
                widest = Math.max(widest, context.measureText(String.fromCharCode(code)).width);
            }
        }
        return widest;
    }

    // The engine's cost per skipped line grew once, in any region: every
    // region goes without skipping from then on, the one being filled at
    // once. Where it grows, it grows whatever a region's lines are
    // (bench/README.md, "Skipping lines out of sight").
    var engine = { refused: false, regions: [] };

    function refuse() {
        engine.refused = true;
        for (var i = 0; i < engine.regions.length; i++) engine.regions[i]();
    }

    function entityCharacter(entity, number) {
        var code = number[0] === 'x' || number[0] === 'X' ? parseInt(number.slice(1), 16) : parseInt(number, 10);
        // Out of the measured ranges (or no character at all): fails the test.
        return code >= 0x20 && code <= 0xffff ? String.fromCharCode(code) : '\u0000';
    }

    // The skipping of one chat's lines, those that `selector` names (the
    // line wrappers, children of the chat's content element). Option
    // `wrapped`: the region's lines break anywhere (overflow-wrap), so every
    // line fits and none is kept out of the rule.
    function create(selector, options) {
        var skip = null; // { style, width, glyph, height, kept, off, early, slow } once begun
        var wrapped = Boolean(options && options.wrapped);

        // Whether a line's markup provably fits the chat's width. Only the
        // tags a line of text holds may appear; they are taken out without a
        // break between what they join (but <br>, which breaks). A numeric
        // entity counts as its character, a named one at its written length,
        // which only lengthens a run. Runs end at spaces only.
        function lineFits(markup) {
            if (wrapped) return true;
            if (/<(?!\/?(div|span|mark|br)[\s>])/.test(markup)) return false;
            var text = markup.replace(/<br>/g, ' ').replace(/<[^>]*>/g, '').replace(/&#(x[0-9a-f]+|[0-9]+);/gi, entityCharacter);
            if (!MEASURED.test(text)) return false;
            var runs = text.split(/[ \t\n\r\f]+/);
            var longest = 0;
            for (var i = 0; i < runs.length; i++) longest = Math.max(longest, runs[i].length);
            return longest * skip.glyph <= skip.width;
        }

        function write() {
            var rules = '';
            if (!skip.off) {
                rules = selector + ' { content-visibility: auto; contain-intrinsic-size: auto ' + skip.height + 'px; }';
                if (skip.kept.length > 0) {
                    rules += '\n' + skip.kept.map(function (position) {
                        return selector + ':nth-child(' + position + ')';
                    }).join(',\n') + ' { content-visibility: visible; }';
                }
            }
            if (skip.style.textContent !== rules) skip.style.textContent = rules;
        }

        // A new chat in `content`, just emptied: nothing is kept out of the rule.
        function reset(content) {
            if (skip === null) return;
            var style = getComputedStyle(content);
            skip.width = content.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
            skip.kept = [];
            skip.off = engine.refused;
            skip.early = Infinity; // slices are compared within one chat
            skip.slow = 0;
            write();
        }

        // Starts skipping once the chat's first screen is in and laid out,
        // when the engine and the font allow it; the lines already in are
        // looked at as well.
        function begin(content) {
            if (skip !== null || engine.refused) return;
            var glyph = widestGlyph(content);
            if (glyph <= 0) return;
            var style = document.createElement('style');
            document.head.appendChild(style);
            skip = { style: style, width: 0, glyph: glyph, height: HEIGHT_GUESS, kept: [], off: false, early: Infinity, slow: 0 };
            reset(content);
            var lines = content.children;
            for (var i = 0; i < lines.length; i++) {
                if (!lineFits(lines[i].innerHTML)) skip.kept.push(i + 1);
            }
            if (skip.kept.length > KEPT_MAX) skip.off = true;
            if (lines.length > 0) skip.height = Math.max(1, Math.round(content.scrollHeight / lines.length));
            write();
        }

        // The chat just reset goes without skipping (its lines go in above
        // one another, so the positions the rules name would move).
        function hold() {
            if (skip === null) return;
            skip.off = true;
            write();
        }

        // Whether the chat being filled has its lines out of sight skipped.
        function active() {
            return skip !== null && !skip.off;
        }

        // Whether the next chat reset in this region will have its lines
        // skipped (the rules then apply at once to whatever the region holds).
        function willSkip() {
            return skip !== null && !engine.refused;
        }

        // Notes what a slice cost: `added` lines in `spent` ms, with `shown`
        // lines in at its end. The early slices of a chat set what a line
        // costs on its own; what a later slice costs beyond its lines at that
        // rate is the engine's share for the lines already in. Where that
        // share passes a bound that grows with those lines, three slices in a
        // row, the engine's cost per skipped line grows, and the rules go for
        // good. The verdict does not depend on the slices' size, which the
        // renderer sets. The margin is wide: a wrong verdict costs a restyle
        // of every line, and where the cost does grow it soon passes any
        // bound (bench/README.md, "Skipping lines out of sight").
        function noteSlice(shown, added, spent) {
            if (!active() || added <= 0) return;
            if (shown <= EARLY_LINES) {
                skip.early = Math.min(skip.early, spent / added);
                return;
            }
            var beyond = spent - added * skip.early;
            skip.slow = beyond > BEYOND_MS + shown * BEYOND_MS_PER_LINE ? skip.slow + 1 : 0;
            if (skip.slow >= 3) refuse();
        }

        // The rules go in this region, now and for its later chats.
        function drop() {
            if (skip === null || skip.off) return;
            skip.off = true;
            write();
        }
        engine.regions.push(drop);

        // Notes lines about to be appended at 0-based position `first` on:
        // those that may be wider than the chat keep their own rendering.
        function lines(markups, first) {
            if (skip === null || skip.off) return;
            var added = false;
            for (var i = 0; i < markups.length; i++) {
                if (!lineFits(markups[i])) {
                    skip.kept.push(first + i + 1);
                    added = true;
                }
            }
            if (!added) return;
            // Each change of the rules restyles every line: past a few kept
            // lines, this chat goes without skipping.
            if (skip.kept.length > KEPT_MAX) skip.off = true;
            write();
        }

        return { begin: begin, reset: reset, hold: hold, active: active, willSkip: willSkip, noteSlice: noteSlice, lines: lines };
    }

    return { create: create };
}());
