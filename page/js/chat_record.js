// The data's rules, in one place: how a stored history record becomes a chat
// entry (cleanup, parse), the day and clock of a record's time, the label of
// a location, the "/me " action rule, a chat line's markup, and the visible
// text of a markup fragment (what a reader sees of it).
//
// Plain functions of their arguments; nothing here reads page state.
var ChatRecord = (function () {
    'use strict';

    // Day 12, 10:00:00 UTC: the instant of time 0 of the history table.
    var BASE_MS = Date.parse('1970-01-12T10:00:00.000+00:00');

    // Stands for a "<br>" in a visible text: no stored text holds it.
    var BREAK = '\u0001';

    // Two-digit text of a number from 0 to 59.
    function pad(number) {
        return ('0' + number).slice(-2);
    }

    // Ids compare by value: two texts when they are the same text, a number
    // and a text when the text is the number's decimal form.
    function idKey(id) {
        return (typeof id === 'string' || typeof id === 'number') ? String(id) : null;
    }

    function idEquals(a, b) {
        var key = idKey(a);
        return key !== null && key === idKey(b);
    }

    // A stored chat entry text made into valid JSON: line feeds deleted, every
    // typed backslash doubled, and any other raw control character (a tab, a
    // carriage return) written as the \u escape JSON expects inside a string.
    function cleanText(text) {
        if (!/[\u0000-\u001f\\]/.test(text)) return text;
        return text.replace(/\n/g, '').replace(/\\/g, '\\\\').replace(/[\u0000-\u001f]/g, function (c) {
            return '\\u' + ('000' + c.charCodeAt(0).toString(16)).slice(-4);
        });
    }

    // The chat entry of a history record, or null when its text is no chat entry.
    function parseEntry(record) {
        var text = record.message;
        if (typeof text !== 'string') return null;
        try {
            var entry = JSON.parse(cleanText(text));
            return (entry !== null && typeof entry === 'object' && !Array.isArray(entry)) ? entry : null;
        } catch (error) {
            return null;
        }
    }

    // Day of month of a record's time; in the event's own month by arithmetic,
    // elsewhere (or for a time that is no number) as the Date reading gives it.
    function dayOfTime(time) {
        var ms = BASE_MS + Number(time) * 1000;
        var days = Math.floor(ms / 86400000);
        if (days >= 0 && days < 31) return days + 1;
        return new Date(ms).getUTCDate();
    }

    // Seconds since midnight of a record's time on the in-game clock.
    function secondsOfDay(time) {
        var seconds = (BASE_MS / 1000 + Number(time)) % 86400;
        return seconds < 0 ? seconds + 86400 : seconds;
    }

    // "10:00:34": the in-game clock of a record's time.
    function clockOfTime(time) {
        var instant = new Date(BASE_MS + Number(time) * 1000);
        return pad(instant.getUTCHours()) + ':' + pad(instant.getUTCMinutes()) + ':' + pad(instant.getUTCSeconds());
    }

    // The in-game hour (0 to 23) of a record's time, as its clock text
    // gives it; NaN for a time that is no number.
    function hourOfTime(time) {
        var ms = (BASE_MS + Number(time) * 1000) % 86400000;
        return Math.floor((ms < 0 ? ms + 86400000 : ms) / 3600000);
    }

    function escapeMarkup(text) {
        return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    }

    // Location label of every location id, by idKey: a place's or a cabin's
    // text from the translation table, "Lifeboat <label>" for a lifeboat. An
    // id with no record, or whose record's name has no text, has no entry
    // here and shows an empty label. `translation` may be null (not loaded).
    function locationLabels(locations, translation) {
        var labels = new Map();
        if (!Array.isArray(locations)) return labels;
        for (var i = 0; i < locations.length; i++) {
            var record = locations[i];
            if (record === null || typeof record !== 'object') continue;
            var key = idKey(record.id);
            if (key === null) continue;
            var label;
            if (record.parent_location === 'lifeboat') {
                label = 'Lifeboat ' + escapeMarkup(record.name);
            } else {
                label = translation !== null && typeof translation === 'object' && typeof translation[record.name] === 'string'
                    ? translation[record.name] : '';
            }
            labels.set(key, label);
        }
        return labels;
    }

    // Whether a message is an action: it holds "/me " (slash, m, e, blank;
    // case matters) anywhere.
    function isAction(message) {
        return String(message).indexOf('/me ') >= 0;
    }

    // The shown part of a message: after the first "/me " of an action, the
    // whole text of a speech line.
    function shownMessage(message) {
        message = String(message);
        var action = message.indexOf('/me ');
        return action >= 0 ? message.slice(action + 4) : message;
    }

    // What follows the speaker's name in a line: " text" for an action,
    // ": text" for speech.
    function saidPart(message) {
        message = String(message);
        var action = message.indexOf('/me ');
        return action >= 0 ? ' ' + message.slice(action + 4) : ': ' + message;
    }

    // Whether a text holds no markup but entities and "<br>".
    function isPlainText(text) {
        return text.indexOf('<') < 0 || text.replace(/<br>/g, '').indexOf('<') < 0;
    }

    // A chat line's markup: the inner block and the br that go inside the
    // wrapper div. `plain` tells whether the line's texts hold no markup but
    // entities and "<br>", so that the markup of several such lines, each in
    // its wrapper, can be read in one piece and yields the same elements as
    // reading each line on its own.
    function lineMarkup(entry, time, labels) {
        var label = labels.get(idKey(entry.locationId));
        if (label === undefined) label = '';
        var color = String(entry.color);
        var name = String(entry.name);
        var said = saidPart(entry.message);
        return {
            markup: '<div class="chat_message" style="color: ' + color + ';">(' + label + ', ' + clockOfTime(time) +
                ') <span class="chat_name">' + name + '</span>' + said + '</div><br>',
            plain: !/["<>&]/.test(color) && isPlainText(label) && isPlainText(name) && isPlainText(said),
        };
    }

    // The style texts the lines of these records carry ("color: #788e45;"),
    // each once, read from the stored texts without parsing them: the last
    // colour member written as the history writes it (`"color":"#788e45"`;
    // the last, as the parse keeps the last of two). A colour written
    // otherwise (with blanks, or an escape) is left out: its lines are met
    // as they come. A "#rrggbb" colour is told apart by its number, so that
    // no text is made for one already read (58,120 records).
    function lineStyles(records) {
        var styles = new Set();
        var seen = new Set();
        var key = '"color":"';
        for (var i = 0; i < records.length; i++) {
            var text = records[i] && records[i].message;
            if (typeof text !== 'string') continue;
            var at = text.lastIndexOf(key);
            if (at < 0) continue;
            var start = at + key.length;
            var end = text.indexOf('"', start);
            if (end < 0) continue;
            var number = end - start === 7 && text.charCodeAt(start) === 35 ? hexNumber(text, start + 1, end) : -1;
            if (number >= 0) {
                if (seen.has(number)) continue;
                seen.add(number);
            }
            var colour = text.slice(start, end);
            if (colour.indexOf('\\') < 0) styles.add('color: ' + colour + ';');
        }
        return styles;
    }

    // The number that the hex digits of text[from, to) write; -1 if one is no
    // hex digit. Upper and lower case count apart: the style texts differ.
    function hexNumber(text, from, to) {
        var value = 0;
        for (var i = from; i < to; i++) {
            var c = text.charCodeAt(i);
            var digit = c >= 48 && c <= 57 ? c - 48 : c >= 97 && c <= 102 ? c - 87 : c >= 65 && c <= 70 ? c - 55 + 16 : -1;
            if (digit < 0) return -1;
            value = value * 32 + digit;
        }
        return value;
    }

    // ---- Visible text ---------------------------------------------------

    // Whether a fragment holds no markup but the five entities and "<br>".
    function isPlainMarkup(markup) {
        return !/<(?!br>)|&(?!(?:quot|#039|amp|lt|gt);)/.test(markup);
    }

    var template = null;

    // The nodes a markup fragment makes, parsed in an inert template: nothing
    // in it loads or runs.
    function parseFragment(markup) {
        if (template === null) template = document.createElement('template');
        template.innerHTML = markup;
        return template.content;
    }

    // The text nodes under root in document order with where each starts in
    // the visible text; a br counts as one BREAK. The characters U+0000 to
    // U+0003 are taken out of the text nodes (they stand for marks and
    // breaks elsewhere).
    function textNodes(root) {
        var nodes = [];
        var text = '';
        var walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
        for (var node = walker.nextNode(); node !== null; node = walker.nextNode()) {
            if (node.nodeType === 3) {
                var data = node.data.replace(/[\u0000-\u0003]/g, '');
                if (data !== node.data) node.data = data;
                nodes.push({ node: node, start: text.length });
                text += data;
            } else if (node.nodeName === 'BR') {
                text += BREAK;
            }
        }
        return { text: text, nodes: nodes };
    }

    // The text a markup fragment shows, with BREAK for each line break.
    // Fragments of plain text, the five entities and "<br>" (every stored
    // text of the data) are decoded here; anything else is read by the
    // engine's parser in an inert template.
    function visibleText(markup) {
        markup = String(markup);
        if (/[\u0000-\u0003]/.test(markup)) markup = markup.replace(/[\u0000-\u0003]/g, '');
        if (markup.indexOf('<') < 0 && markup.indexOf('&') < 0) return markup;
        if (isPlainMarkup(markup)) return decodePlain(markup);
        return textNodes(parseFragment(markup)).text;
    }

    // The decoding of a plain fragment, one pass per pair in this order:
    // "<br>" as BREAK, the five entities as their characters ("&amp;" last,
    // so that "&amp;lt;" stays "&lt;").
    var PLAIN_DECODING = [['<br>', BREAK], ['&quot;', '"'], ['&#039;', "'"], ['&lt;', '<'], ['&gt;', '>'], ['&amp;', '&']];

    // Pass k (0 to PLAIN_PASSES - 1) of the decoding over a text. The search
    // runs the passes one by one over many fragments joined.
    function decodePass(text, k) {
        return text.split(PLAIN_DECODING[k][0]).join(PLAIN_DECODING[k][1]);
    }

    // A plain fragment's text: every pass of the decoding in turn.
    function decodePlain(markup) {
        for (var k = 0; k < PLAIN_DECODING.length; k++) markup = decodePass(markup, k);
        return markup;
    }

    return {
        BASE_MS: BASE_MS,
        BREAK: BREAK,
        pad: pad,
        idKey: idKey,
        idEquals: idEquals,
        cleanText: cleanText,
        parseEntry: parseEntry,
        dayOfTime: dayOfTime,
        clockOfTime: clockOfTime,
        secondsOfDay: secondsOfDay,
        hourOfTime: hourOfTime,
        escapeMarkup: escapeMarkup,
        locationLabels: locationLabels,
        isAction: isAction,
        shownMessage: shownMessage,
        saidPart: saidPart,
        lineMarkup: lineMarkup,
        lineStyles: lineStyles,
        isPlainMarkup: isPlainMarkup,
        PLAIN_PASSES: PLAIN_DECODING.length,
        decodePass: decodePass,
        parseFragment: parseFragment,
        textNodes: textNodes,
        visibleText: visibleText,
    };
}());
