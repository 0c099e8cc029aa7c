// The query read back to the reader as chips in the strip under the search
// field (ViewChips), one per term, each taken away by its button: the query
// is then the same text without that term. A query of one plain word needs
// no chip; any other does.
var QueryChips = (function () {
    'use strict';

    function clockText(seconds) {
        seconds = ((seconds % 86400) + 86400) % 86400;
        var text = ChatRecord.pad(Math.floor(seconds / 3600)) + ':' + ChatRecord.pad(Math.floor(seconds / 60) % 60);
        return seconds % 60 === 0 ? text : text + ':' + ChatRecord.pad(seconds % 60);
    }

    // What a term reads as on its chip.
    function describe(term) {
        var text;
        if (term.kind === 'word') text = term.value;
        else if (term.kind === 'phrase') text = '"' + term.value + '"';
        else if (term.kind === 'from') text = 'from: ' + (term.incomplete ? '\u2026' : term.value);
        else if (term.kind === 'in') text = 'in: ' + (term.incomplete ? '\u2026' : term.value);
        else if (term.incomplete) text = term.kind + ': \u2026';
        else if (term.kind === 'day') text = (term.from === term.to ? term.from : term.from + '\u2013' + term.to) + ' Nov.';
        else if (term.kind === 'time') text = clockText(term.from) + '\u2013' + clockText(term.to);
        else text = term.value === 'action' ? 'actions' : 'speech';
        return (term.negated ? 'not ' : '') + text;
    }

    function chips(state) {
        var query = state.query;
        if (query === '') return [];
        var parsed = ChatQuery.parse(query);
        var clear = function () { ViewState.change({ query: '' }); };
        if (parsed.command !== null) {
            var go = parsed.command.goTo;
            return [{
                text: parsed.command.address !== undefined ? 'Enter: open line #' + parsed.command.address
                    : 'Enter: go to ' + (go.day === null ? '' : go.day + ' Nov. ') + clockText(go.at),
                title: 'Press Enter in the search field',
                remove: clear,
            }];
        }
        var terms = parsed.terms;
        if (terms.length === 0 || (terms.length === 1 && terms[0].kind === 'word' && !terms[0].negated)) return [];
        return terms.map(function (term, position) {
            return {
                text: describe(term),
                title: term.incomplete ? 'Give a value after the colon' : 'Part of the search',
                remove: function () { ViewState.change({ query: ChatQuery.without(query, parsed, position) }); },
            };
        });
    }

    function wire() {
        ViewChips.add(chips);
    }

    return { wire: wire, describe: describe, clockText: clockText };
}());
