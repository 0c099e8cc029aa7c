// The search field's query language, read into terms:
//
//   words            a line must hold all of them, in any order
//   "a phrase"       as written (an unbalanced quote runs to the end)
//   from:NAME        the speaker, by a name their lines carry (quotes for blanks)
//   in:PLACE         the place, by its label as the lines show it
//   day:15  day:15-17                  the in-game day, or days
//   time:20:00-22:00  time:20  time:20:15   the in-game clock: a range up to
//                    its end, or one hour or minute; a range may pass midnight
//   is:action  is:speech               "/me " lines, or the others
//   -term            lines with it left out (any of the above)
//
// and two commands that stand alone: "#23417" (a line's address) and
// "@20:15" or "@15 20:15" (the first line at or after that clock). An
// unknown operator is plain text, as is a known one whose value makes no
// sense (day:x, is:maybe); one with no value yet ("from:") narrows nothing.
// Reading never fails, whatever the text.
//
// Plain functions of their arguments; the folding and the matching belong
// to the search (ChatSearch).
var ChatQuery = (function () {
    'use strict';

    var OPERATORS = { from: true, in: true, day: true, time: true, is: true };
    var MAX_TERMS = 64; // a longer query is read up to here: the rest is one more word

    // Seconds since midnight of "20", "20:15" or "20:15:30", and how long
    // the unit it names lasts; null when the text is no clock.
    function clockOf(text) {
        var match = /^(\d{1,2})(?::(\d{2}))?(?::(\d{2}))?$/.exec(text);
        if (match === null) return null;
        var hours = Number(match[1]);
        var minutes = match[2] === undefined ? 0 : Number(match[2]);
        var seconds = match[3] === undefined ? 0 : Number(match[3]);
        if (hours > 24 || minutes > 59 || seconds > 59 || (hours === 24 && (minutes > 0 || seconds > 0))) return null;
        var unit = match[3] !== undefined ? 1 : match[2] !== undefined ? 60 : 3600;
        return { at: hours * 3600 + minutes * 60 + seconds, unit: unit };
    }

    // An operator's term from its value, or null when the value makes no
    // sense for it (the token is then plain text).
    function operatorTerm(name, value) {
        if (name === 'from' || name === 'in') return value === '' ? { kind: name, value: '', incomplete: true } : { kind: name, value: value };
        if (value === '') return { kind: name, value: '', incomplete: true };
        if (name === 'is') {
            var what = value.toLowerCase();
            return what === 'action' || what === 'speech' ? { kind: 'is', value: what } : null;
        }
        if (name === 'day') {
            var days = /^(\d{1,2})(?:-(\d{1,2}))?$/.exec(value);
            if (days === null) return null;
            var first = Number(days[1]);
            var last = days[2] === undefined ? first : Number(days[2]);
            return { kind: 'day', from: Math.min(first, last), to: Math.max(first, last) };
        }
        // time
        var parts = value.split('-');
        if (parts.length > 2) return null;
        var start = clockOf(parts[0]);
        if (start === null) return null;
        if (parts.length === 1) return { kind: 'time', from: start.at, to: start.at + start.unit };
        var end = clockOf(parts[1]);
        if (end === null) return null;
        return { kind: 'time', from: start.at, to: end.at };
    }

    // The command a whole query may be: { address } or { goTo: { day (null:
    // the chosen one), at (seconds since midnight) } }; null for none.
    function commandOf(text) {
        var address = /^\s*#(\d{1,9})\s*$/.exec(text);
        if (address !== null) return { address: String(Number(address[1])) };
        var go = /^\s*@\s*(?:(\d{1,2})\s+)?(\d{1,2}:\d{2}(?::\d{2})?)\s*$/.exec(text);
        if (go !== null) {
            var clock = clockOf(go[2]);
            if (clock !== null && clock.at < 86400) return { goTo: { day: go[1] === undefined ? null : Number(go[1]), at: clock.at } };
        }
        return null;
    }

    // Reads a quoted run from `at` (the opening quote): its text and where
    // it ends (past the closing quote, or at the end of the text).
    function quoted(text, at) {
        var close = text.indexOf('"', at + 1);
        if (close < 0) return { value: text.slice(at + 1), end: text.length };
        return { value: text.slice(at + 1, close), end: close + 1 };
    }

    // The query's terms: { terms: [{ kind: 'word' | 'phrase' | 'from' |
    // 'in' | 'day' | 'time' | 'is', value, from, to, negated, incomplete,
    // start, end (where it stands in the text) }], command }.
    function parse(text) {
        text = text === null || text === undefined ? '' : String(text);
        var command = commandOf(text);
        var terms = [];
        var at = 0;
        var length = text.length;
        while (at < length) {
            while (at < length && /\s/.test(text.charAt(at))) at++;
            if (at >= length) break;
            var start = at;
            if (terms.length >= MAX_TERMS) {
                terms.push({ kind: 'word', value: text.slice(at).replace(/\s+/g, ' ').trim(), negated: false, start: at, end: length });
                break;
            }
            var negated = text.charAt(at) === '-' && at + 1 < length && !/\s/.test(text.charAt(at + 1));
            if (negated) at++;
            var term;
            if (text.charAt(at) === '"') {
                var phrase = quoted(text, at);
                at = phrase.end;
                term = { kind: 'phrase', value: phrase.value };
            } else {
                var operator = /^([A-Za-z]+):/.exec(text.slice(at, at + 6));
                var name = operator === null ? null : operator[1].toLowerCase();
                term = null;
                if (name !== null && OPERATORS[name] === true) {
                    var value_at = at + operator[0].length;
                    var value;
                    var end;
                    if (text.charAt(value_at) === '"') {
                        var run = quoted(text, value_at);
                        value = run.value.replace(/\s+/g, ' ').trim();
                        end = run.end;
                    } else {
                        end = value_at;
                        while (end < length && !/\s/.test(text.charAt(end))) end++;
                        value = text.slice(value_at, end);
                    }
                    term = operatorTerm(name, value);
                    if (term !== null) at = end;
                }
                if (term === null) {
                    var word_end = at;
                    while (word_end < length && !/\s/.test(text.charAt(word_end))) word_end++;
                    term = { kind: 'word', value: text.slice(at, word_end) };
                    at = word_end;
                }
            }
            term.negated = negated;
            term.start = start;
            term.end = at;
            terms.push(term);
        }
        return { terms: terms, command: command };
    }

    // The query's text without one of its terms (by position in `terms`).
    function without(text, parsed, position) {
        var term = parsed.terms[position];
        if (!term) return text;
        return (text.slice(0, term.start) + ' ' + text.slice(term.end)).replace(/\s+/g, ' ').trim();
    }

    return { parse: parse, without: without, clockOf: clockOf };
}());
