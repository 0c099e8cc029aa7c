// The counts the page shows: how many lines of the chosen day show ("8,402
// lines", "39 of 3,640 lines"), and, while a search is on, how many lines
// of each day match (in the corner of its day button) and in all ("160
// matches", "No matches").
var ChatCounts = (function () {
    'use strict';

    // 8402 -> "8,402".
    function format(number) {
        return String(number).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
    }

    // The day buttons' match counts and the total beside the search field;
    // cleared when counts is null. counts: { by_day: { day: count }, total }.
    function showMatches(counts) {
        var buttons = document.querySelectorAll('#day_buttons .deck_button');
        for (var i = 0; i < buttons.length; i++) {
            var button = buttons[i];
            var count = counts === null ? 0 : (counts.by_day[Number(button.getAttribute('data-day'))] || 0);
            if (count > 0) {
                button.setAttribute('data-matches', format(count));
            } else if (button.hasAttribute('data-matches')) {
                button.removeAttribute('data-matches');
            }
        }
        var total = document.getElementById('search_total');
        if (total === null) return;
        var text = '';
        if (counts !== null) {
            text = counts.total === 0 ? 'No matches' : format(counts.total) + (counts.total === 1 ? ' match' : ' matches');
        }
        if (total.textContent !== text) total.textContent = text;
    }

    // The line count beside the player filter; empty when count is null.
    // count: { shown, of_day, narrowed }.
    function showLines(count) {
        var element = document.getElementById('line_count');
        if (element === null) return;
        var text = '';
        if (count !== null) {
            var unit = count.of_day === 1 ? ' line' : ' lines';
            text = count.narrowed ? format(count.shown) + ' of ' + format(count.of_day) + unit : format(count.of_day) + unit;
        }
        if (element.textContent !== text) element.textContent = text;
    }

    return { format: format, showMatches: showMatches, showLines: showLines };
}());
