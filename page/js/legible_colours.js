// Speakers' colours made legible: each line's colour keeps its hue and
// saturation, and its lightness moves (darker on a light ground, lighter on
// a dark one) just far enough for a contrast of at least 4.5:1 (WCAG's
// ratio) against every ground the line stands on: the parchment or the dark
// ground, and the marks of the search. A colour that reaches it already
// stays as it is.
//
// The lines keep their markup (their inline style names the speaker's own
// colour): while the mode is on, a style sheet of this module overrides each
// colour met on the page by a rule on that exact style. With the speakers'
// own colours, only the text in a search's mark is ruled so, against the
// mark alone: the line keeps its colour, and the marked words read. Every
// colour of the history (read from the stored texts when the table has
// arrived) has its rules at once, when the first is needed: the first mark
// met, or the mode turned on; every rule added makes the engine lay out the
// whole page again (WebKitGTK: seconds a rule with a marked day in). A
// style's rule names the line alone (a custom property, which one rule for
// every mark reads), so that the engine tries the styles once a line, not
// once a mark (bench/README.md, "Following a character or a scene"). Lines
// are watched as they come in, in any list of the page, so that a colour not
// read from the stored texts has its rules before the line is first painted.
// The grounds come from the page's style sheet, where they are drawn:
// `--line-grounds` for the screen in the look in force, `--mark-ground` for
// the marks as designed, `--print-grounds` for paper.
var LegibleColours = (function () {
    'use strict';

    var TARGET = 4.5;

    var known = new Map(); // a line's style text -> its colour ({ r, g, b }), null when unreadable
    var marked = new Set(); // the line styles met with a mark inside: their mark rules are made
    var on = false;
    var grounds = { screen: [], print: [], mark: [] };
    var sheet = null;      // the <style> element of the rules
    var observer = null;
    var parser = null;     // a canvas context that reads CSS colours

    // ---- Colour arithmetic ----------------------------------------------

    // { r, g, b } (0 to 255) of a CSS colour text, or null when it is no
    // opaque colour the engine reads.
    function parse(text) {
        text = String(text).trim();
        var hex = /^#([0-9a-f]{3}|[0-9a-f]{6})$/i.exec(text);
        if (hex === null) {
            if (parser === null) {
                if (typeof document === 'undefined') return null;
                parser = document.createElement('canvas').getContext('2d');
                if (parser === null) return null;
            }
            // An invalid colour leaves the fill style as it was: two
            // different starting values tell.
            parser.fillStyle = '#000000';
            parser.fillStyle = text;
            var first = parser.fillStyle;
            parser.fillStyle = '#ffffff';
            parser.fillStyle = text;
            if (parser.fillStyle !== first) return null;
            hex = /^#([0-9a-f]{6})$/i.exec(first); // translucent colours come back as rgba(), and are refused
            if (hex === null) return null;
        }
        var digits = hex[1].length === 3 ? hex[1].replace(/./g, '$&$&') : hex[1];
        return {
            r: parseInt(digits.slice(0, 2), 16),
            g: parseInt(digits.slice(2, 4), 16),
            b: parseInt(digits.slice(4, 6), 16),
        };
    }

    function hex(colour) {
        return '#' + [colour.r, colour.g, colour.b].map(function (c) { return ('0' + c.toString(16)).slice(-2); }).join('');
    }

    function channel(value) {
        var c = value / 255;
        return c <= 0.04045 ? c / 12.92 : Math.pow((c + 0.055) / 1.055, 2.4);
    }

    // Relative luminance (WCAG 2).
    function luminance(colour) {
        return 0.2126 * channel(colour.r) + 0.7152 * channel(colour.g) + 0.0722 * channel(colour.b);
    }

    function contrast(a, b) {
        var la = luminance(a);
        var lb = luminance(b);
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
    }

    function leastContrast(colour, on_grounds) {
        var least = Infinity;
        for (var i = 0; i < on_grounds.length; i++) least = Math.min(least, contrast(colour, on_grounds[i]));
        return least;
    }

    // Hue (degrees), saturation and lightness (0 to 1).
    function toHsl(colour) {
        var r = colour.r / 255, g = colour.g / 255, b = colour.b / 255;
        var max = Math.max(r, g, b), min = Math.min(r, g, b);
        var l = (max + min) / 2;
        if (max === min) return { h: 0, s: 0, l: l };
        var d = max - min;
        var s = l > 0.5 ? d / (2 - max - min) : d / (max + min);
        var h;
        if (max === r) h = (g - b) / d + (g < b ? 6 : 0);
        else if (max === g) h = (b - r) / d + 2;
        else h = (r - g) / d + 4;
        return { h: h * 60, s: s, l: l };
    }

    function fromHsl(hsl) {
        var h = hsl.h / 360, s = hsl.s, l = hsl.l;
        if (s === 0) {
            var grey = Math.round(l * 255);
            return { r: grey, g: grey, b: grey };
        }
        var q = l < 0.5 ? l * (1 + s) : l + s - l * s;
        var p = 2 * l - q;
        function part(t) {
            if (t < 0) t += 1;
            if (t > 1) t -= 1;
            if (t < 1 / 6) return p + (q - p) * 6 * t;
            if (t < 1 / 2) return q;
            if (t < 2 / 3) return p + (q - p) * (2 / 3 - t) * 6;
            return p;
        }
        return {
            r: Math.round(part(h + 1 / 3) * 255),
            g: Math.round(part(h) * 255),
            b: Math.round(part(h - 1 / 3) * 255),
        };
    }

    // The colour as it reads on all of `on_grounds` ({ r, g, b } each): the
    // same when it reaches the target on each; otherwise its lightness moved
    // towards black (light grounds) or white (dark ones), no further than
    // needed, measured after rounding to whole channel values.
    function legible(colour, on_grounds) {
        if (on_grounds.length === 0 || leastContrast(colour, on_grounds) >= TARGET) return colour;
        var light = 0;
        for (var i = 0; i < on_grounds.length; i++) light += luminance(on_grounds[i]);
        // Black and white reach the same contrast on a ground of this luminance.
        var darken = light / on_grounds.length > 0.179;
        var hsl = toHsl(colour);
        var at = function (l) { return fromHsl({ h: hsl.h, s: hsl.s, l: l }); };
        var reads = function (l) { return leastContrast(at(l), on_grounds) >= TARGET; };
        // `good` reads, `bad` does not; the lightness between them halves.
        var good = darken ? 0 : 1;
        var bad = hsl.l;
        if (!reads(good)) return at(good); // the grounds allow no colour: as far as it goes
        for (var step = 0; step < 24; step++) {
            var middle = (good + bad) / 2;
            if (reads(middle)) good = middle;
            else bad = middle;
        }
        return at(good);
    }

    // ---- The rules ------------------------------------------------------

    function groundsOf(property) {
        var text = getComputedStyle(document.documentElement).getPropertyValue(property);
        return text.split(/\s+/).filter(Boolean).map(parse).filter(function (c) { return c !== null; });
    }

    function cssString(text) {
        return '"' + String(text).replace(/["\\]/g, '\\$&').replace(/[\n\r\f]/g, ' ') + '"';
    }

    // The rules for one line style; '' when it names no colour we read.
    function rulesFor(style, colour) {
        if (colour === null) return '';
        var line = '.chat_message[style=' + cssString(style) + ']';
        if (!on) {
            if (!marked.has(style)) return '';
            var shown = legible(colour, grounds.mark);
            if (shown === colour) return '';
            return line + ' { --mark-text: ' + hex(shown) + '; }\n';
        }
        var screen = legible(colour, grounds.screen);
        var paper = legible(colour, grounds.print);
        return '@media screen { html.legible_colours ' + line + ' { color: ' + hex(screen) + ' !important; } }\n' +
            '@media print { html.legible_colours ' + line + ' { color: ' + hex(paper) + ' !important; } }\n';
    }

    // The colour a line's style names: "color: #a68b55;" as the lines write it.
    function colourOfStyle(style) {
        var match = /^\s*color\s*:\s*([^;]*);?\s*$/i.exec(style);
        return match === null ? null : parse(match[1]);
    }

    function addRules(rules) {
        var list = sheet.sheet;
        // Each at the end.
        rules.split('\n').filter(Boolean).forEach(function (rule) { list.insertRule(rule, list.cssRules.length); });
    }

    function note(style) {
        if (style === null || known.has(style)) return;
        var colour = colourOfStyle(style);
        known.set(style, colour);
        if (colour !== null && on) addRules(rulesFor(style, colour));
    }

    // A line of `style` holds a mark: with the speakers' own colours, its
    // mark rule is made now (once per style).
    function noteMark(style) {
        if (style === null || marked.has(style)) return;
        if (adoptPrepared()) {
            if (!known.has(style)) known.set(style, colourOfStyle(style));
            marked.add(style);
            writeRules();
            return;
        }
        note(style);
        marked.add(style);
        var colour = known.get(style);
        if (colour !== null && !on) addRules(rulesFor(style, colour));
    }

    // The marks in `root` (itself one, or inside it), each in its line.
    function noteMarks(root) {
        var marks = root.nodeName === 'MARK' ? [root] : root.getElementsByTagName('mark');
        for (var i = 0; i < marks.length; i++) {
            var line = marks[i].closest('.chat_message[style]');
            if (line !== null) noteMark(line.getAttribute('style'));
        }
    }

    function noteLines(root) {
        if (root.nodeType !== 1) return;
        noteMarks(root);
        var first = root.firstElementChild;
        if (root.classList.contains('chat_message') && first !== null && first.classList.contains('chat_message')) {
            note(first.getAttribute('style'));
            return;
        }
        if (root.classList.contains('chat_message')) note(root.getAttribute('style'));
        var lines = root.querySelectorAll('.chat_message[style]');
        for (var i = 0; i < lines.length; i++) note(lines[i].getAttribute('style'));
    }

    function onMutations(records) {
        for (var r = 0; r < records.length; r++) {
            var added = records[r].addedNodes;
            for (var n = 0; n < added.length; n++) noteLines(added[n]);
        }
    }

    // The styles of the page's lines: `read` gives them (a Set of line style
    // texts). They are read, and their rules made all at once in one change
    // of the sheet, when the first rule is needed: a mark in a line, or the
    // legible colours turned on. A rule added later, once a long chat or
    // list is in, makes WebKitGTK lay out the whole page again; and no rule
    // is made while none is needed, so that the lines of a day without a
    // search are not tried against them.
    var prepared = null;

    function prepare(read) {
        prepared = read;
    }

    // Makes the prepared styles known and marked; whether there were any.
    function adoptPrepared() {
        if (prepared === null) return false;
        var styles = prepared();
        prepared = null;
        styles.forEach(function (style) {
            if (!known.has(style)) known.set(style, colourOfStyle(style));
            marked.add(style);
        });
        return true;
    }

    // The marks' text in the colour their line's rule names, if any: one
    // rule for every mark, and per style a rule on the line alone, so that
    // the engine tries the styles once a line rather than once a mark.
    var MARK_RULE = '@media screen { .chat_message mark { color: var(--mark-text, currentColor) !important; } }\n';

    function writeRules() {
        var text = MARK_RULE;
        known.forEach(function (colour, style) { text += rulesFor(style, colour); });
        if (sheet.textContent !== text) sheet.textContent = text;
    }

    // Turns the legible colours on or off; on again after the grounds have
    // changed (another layout or theme), the rules are made anew for them.
    // The root element's class legible_colours is set by the caller.
    function use(turn_on) {
        on = turn_on;
        if (on) adoptPrepared();
        grounds = { screen: groundsOf('--line-grounds'), print: groundsOf('--print-grounds'), mark: groundsOf('--mark-ground') };
        if (sheet === null) {
            sheet = document.createElement('style');
            sheet.id = 'legible_colours';
            document.head.appendChild(sheet);
        }
        writeRules();
        if (observer === null) {
            observer = new MutationObserver(onMutations);
            observer.observe(document.documentElement, { childList: true, subtree: true });
        }
        if (document.body !== null) noteLines(document.body);
    }

    // The colour a line of `colour_text` shows on the given grounds (CSS
    // colour texts), as a #rrggbb text; the text itself when unreadable.
    function shownOn(colour_text, ground_texts) {
        var colour = parse(colour_text);
        if (colour === null) return colour_text;
        return hex(legible(colour, ground_texts.map(parse).filter(function (c) { return c !== null; })));
    }

    return {
        TARGET: TARGET,
        parse: parse,
        hex: hex,
        luminance: luminance,
        contrast: contrast,
        toHsl: toHsl,
        legible: legible,
        use: use,
        prepare: prepare,
        shownOn: shownOn,
    };
}());
