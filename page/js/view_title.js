// What a view of the chat is, in words: its heading ("Solmerand Zezuzi,
// 15 Nov. 1916"), a line on its narrowing ("In location: Bridge · From
// player: Grace Hill · Search: “tea” · 39 lines"), and a file name for it
// ("solmerand-15-nov-bridge-grace-hill-tea.txt"). A view is { day (a day
// of month, or null for all days), place, speaker (the filters' shown
// names, '' when off), query ('' for none), count (lines, or null while
// unknown) }.
var ViewTitle = (function () {
    'use strict';

    // "15 Nov."
    function dayText(day) {
        return Number(day) + ' Nov.';
    }

    function heading(view) {
        return 'Solmerand Zezuzi, ' + (view.day === null ? 'all days' : dayText(view.day) + ' 1916');
    }

    function about(view) {
        var parts = [];
        if (view.place) parts.push('In location: ' + view.place);
        if (view.speaker) parts.push('From player: ' + view.speaker);
        if (view.query) parts.push('Search: \u201c' + view.query + '\u201d');
        if (parts.length === 0) parts.push('All places and players');
        if (view.count !== null && view.count !== undefined) {
            parts.push(ChatCounts.format(view.count) + (view.count === 1 ? ' line' : ' lines'));
        }
        return parts.join(' \u00b7 ');
    }

    // Lower-case letters and digits of a text, words joined by '-'; letters
    // outside ASCII (a Cyrillic name) are left out.
    function slug(text) {
        return String(text).normalize('NFKD').replace(/[\u0300-\u036f]/g, '').toLowerCase()
            .replace(/[^a-z0-9]+/g, '-').replace(/^-+|-+$/g, '').slice(0, 40).replace(/-+$/, '');
    }

    // A file name for the view with the given extension ("txt").
    function fileName(view, extension) {
        var parts = ['solmerand', view.day === null ? 'all-days' : Number(view.day) + '-nov'];
        [view.place, view.speaker, view.query].forEach(function (part) {
            var word = part ? slug(part) : '';
            if (word !== '') parts.push(word);
        });
        return parts.join('-') + '.' + extension;
    }

    return { dayText: dayText, heading: heading, about: about, slug: slug, fileName: fileName };
}());
