// The overview of the archive, for the selection in force: a heatmap of
// lines per in-game hour of the ten days, lines per day, the ten busiest
// speakers and places, and every speaker and every place in lists sorted by
// lines or by name, with a filter. Every mark is a way in: a heatmap cell
// opens the first line of its hour in its day, a day chooses that day, a
// speaker or place opens their page.
var OverviewView = (function () {
    'use strict';

    var TOP = 10;
    var escape = SvgChart.escape;
    var format = ChatCounts.format;

    function dayLabel(day) {
        return day + ' Nov.';
    }

    function lines(count) {
        return format(count) + (count === 1 ? ' line' : ' lines');
    }

    function hourSpan(hour) {
        return ChatRecord.pad(hour) + ':00 to ' + (hour === 23 ? '24' : ChatRecord.pad(hour + 1)) + ':00';
    }

    function title() {
        return 'The archive at a glance';
    }

    // Whether the event ran during some part of each cell's hour:
    // cells[(day - 12) * 24 + hour]. Each cell's start is taken as a record
    // time: day 12 at 00:00 is time 0 less time 0's clock (10:00).
    function eventCells(index) {
        var span = ArchiveFigures.span(index);
        var inside = [];
        var midnight = -ChatRecord.secondsOfDay(0);
        for (var k = 0; k < ArchiveFigures.DAY_COUNT * ArchiveFigures.HOURS; k++) {
            var start = midnight + Math.floor(k / ArchiveFigures.HOURS) * 86400 + (k % ArchiveFigures.HOURS) * 3600;
            inside.push(span !== null && start + 3600 > span.first && start <= span.last);
        }
        return inside;
    }

    function heatmap(figures, first, event_cells) {
        var max = 1;
        for (var k = 0; k < figures.cells.length; k++) max = Math.max(max, figures.cells[k]);
        var rows = [];
        var cells = [];
        for (var d = 0; d < ArchiveFigures.DAY_COUNT; d++) {
            var day = ArchiveFigures.FIRST_DAY + d;
            rows.push({ label: dayLabel(day) });
            var row = [];
            for (var h = 0; h < ArchiveFigures.HOURS; h++) {
                var at = d * ArchiveFigures.HOURS + h;
                var value = figures.cells[at];
                var outside = !event_cells[at];
                var text = dayLabel(day) + ', ' + hourSpan(h) + ': ' + (outside ? 'the event had not begun or was over' : value > 0 ? lines(value) : 'no lines');
                row.push({ value: value, text: text, outside: outside, way: first[at] >= 0 ? 'line:' + first[at] : null });
            }
            cells.push(row);
        }
        var columns = [];
        for (var c = 0; c < ArchiveFigures.HOURS; c++) columns.push({ label: ChatRecord.pad(c) });
        return SvgChart.heatmap({ label: 'Lines per in-game hour of each day; a cell opens the first line of its hour', rows: rows, columns: columns, cells: cells, max: max });
    }

    function perDay(figures) {
        var items = [];
        for (var d = 0; d < ArchiveFigures.DAY_COUNT; d++) {
            var day = ArchiveFigures.FIRST_DAY + d;
            items.push({
                label: String(day), value: figures.perDay[d],
                text: dayLabel(day) + ': ' + lines(figures.perDay[d]), way: figures.perDay[d] > 0 ? 'day:' + day : null,
            });
        }
        return SvgChart.columns({ label: 'Lines per day; a day opens its chat', items: items, width: 780, height: 140 });
    }

    function speakerItems(index, list) {
        return list.map(function (entry) {
            var who = ArchiveFigures.speakerByNumber(index, entry.number);
            return { label: who.name, value: entry.count, colour: who.colour, text: who.name + ': ' + lines(entry.count), way: 'speaker:' + who.key };
        });
    }

    function placeItems(index, list) {
        return list.map(function (entry) {
            var where = ArchiveFigures.placeByNumber(index, entry.number);
            return { label: where.name, value: entry.count, text: where.name + ': ' + lines(entry.count), way: 'place:' + where.key };
        });
    }

    // ---- The lists -----------------------------------------------------------

    // A list of every speaker or place, with a filter and two sort orders.
    // rows: [{ way, name, sortName, filter (folded texts it is found by),
    // count, extra (markup of a second cell, or null), dot (colour or null) }].
    function roster(id, heading, noun, rows, extra_heading) {
        var body = rows.map(function (row) {
            return '<tr data-filter="' + escape(row.filter) + '" data-name="' + escape(row.sortName) + '" data-count="' + row.count + '">' +
                '<td><button type="button" class="roster_way" data-way="' + escape(row.way) + '">' +
                (row.dot ? '<span class="speaker_dot" style="background: ' + SvgChart.safeColour(row.dot) + ';"></span>' : '') +
                escape(row.name) + '</button></td>' + (extra_heading ? '<td>' + escape(row.extra) + '</td>' : '') +
                '<td class="number">' + format(row.count) + '</td></tr>';
        }).join('');
        return '<section class="roster" aria-labelledby="' + id + '_heading">' +
            '<h3 id="' + id + '_heading">' + escape(heading) + ' <span class="roster_count">(' + format(rows.length) + ')</span></h3>' +
            '<div class="roster_tools"><label>Filter: <input type="text" class="roster_filter" id="' + id + '_filter" autocomplete="off" spellcheck="false"' +
            ' aria-describedby="' + id + '_shown"></label> <span class="roster_shown" id="' + id + '_shown" aria-live="polite"></span></div>' +
            '<div class="roster_scroll"><table class="roster_table" id="' + id + '_table"><thead><tr>' +
            '<th scope="col" aria-sort="none"><button type="button" class="roster_sort" data-sort="name" id="' + id + '_by_name">' + escape(noun) + '</button></th>' +
            (extra_heading ? '<th scope="col" class="roster_extra">' + escape(extra_heading) + '</th>' : '') +
            '<th scope="col" class="number" aria-sort="descending"><button type="button" class="roster_sort" data-sort="lines" id="' + id + '_by_lines">Lines</button></th>' +
            '</tr></thead><tbody>' + body + '</tbody></table></div></section>';
    }

    // Made when first needed: making one takes 20 to 30 ms, which at load
    // would delay the chat's first screen.
    var collator;

    function compareNames(a, b) {
        if (collator === undefined) collator = typeof Intl === 'object' ? new Intl.Collator('en', { sensitivity: 'base', numeric: true }) : null;
        return collator !== null ? collator.compare(a, b) : (a < b ? -1 : a > b ? 1 : 0);
    }

    // Sorts a list's rows by name (A to Z) or by lines (most first; the
    // order the figures give equals in).
    function sortRoster(section, by) {
        var body = section.querySelector('tbody');
        var rows = Array.prototype.slice.call(body.rows);
        rows.forEach(function (row, k) { if (!row.hasAttribute('data-rank')) row.setAttribute('data-rank', String(k)); });
        rows.sort(by === 'name'
            ? function (a, b) { return compareNames(a.getAttribute('data-name'), b.getAttribute('data-name')) || a.getAttribute('data-rank') - b.getAttribute('data-rank'); }
            : function (a, b) { return a.getAttribute('data-rank') - b.getAttribute('data-rank'); });
        rows.forEach(function (row) { body.appendChild(row); });
        section.querySelectorAll('th').forEach(function (th) {
            var button = th.querySelector('.roster_sort');
            if (button === null) return;
            th.setAttribute('aria-sort', button.getAttribute('data-sort') === by ? (by === 'name' ? 'ascending' : 'descending') : 'none');
        });
    }

    function filterRoster(section, text) {
        var wanted = ChatSearch.fold(text.trim());
        var rows = section.querySelector('tbody').rows;
        var shown = 0;
        for (var k = 0; k < rows.length; k++) {
            var match = wanted === '' || rows[k].getAttribute('data-filter').indexOf(wanted) >= 0;
            if (rows[k].hidden === match) rows[k].hidden = !match;
            if (match) shown++;
        }
        section.querySelector('.roster_shown').textContent = wanted === '' ? '' : format(shown) + ' of ' + format(rows.length);
    }

    function wireRosters(element) {
        element.addEventListener('click', function (event) {
            var sort = event.target.closest ? event.target.closest('.roster_sort') : null;
            if (sort !== null) sortRoster(sort.closest('.roster'), sort.getAttribute('data-sort'));
        });
        element.addEventListener('input', function (event) {
            if (event.target.classList.contains('roster_filter')) filterRoster(event.target.closest('.roster'), event.target.value);
        });
        // Esc in a filter with text empties it (the panel's Esc comes after).
        element.addEventListener('keydown', function (event) {
            if (event.key !== 'Escape' || !event.target.classList.contains('roster_filter') || event.target.value === '') return;
            event.preventDefault();
            event.target.value = '';
            filterRoster(event.target.closest('.roster'), '');
        });
    }

    function speakerRows(index, list) {
        return list.map(function (entry) {
            var who = ArchiveFigures.speakerByNumber(index, entry.number);
            return {
                way: 'speaker:' + who.key, name: who.name, sortName: who.name, count: entry.count, dot: who.colour,
                filter: who.names.map(ChatSearch.fold).join('\u0000'),
            };
        });
    }

    var KINDS = { place: 'place', cabin: 'cabin', lifeboat: 'lifeboat', unknown: 'unknown' };

    function placeRows(index, list) {
        return list.map(function (entry) {
            var where = ArchiveFigures.placeByNumber(index, entry.number);
            var extra = [KINDS[where.kind], where.deck || where.area].filter(Boolean).join(', ');
            return {
                way: 'place:' + where.key, name: where.name, sortName: where.name, count: entry.count, extra: extra,
                filter: ChatSearch.fold(where.name + ' ' + extra),
            };
        });
    }

    // ---- The view --------------------------------------------------------------

    function busiest(figures) {
        var best = 0;
        for (var k = 1; k < figures.cells.length; k++) if (figures.cells[k] > figures.cells[best]) best = k;
        var day = ArchiveFigures.FIRST_DAY + Math.floor(best / ArchiveFigures.HOURS);
        return figures.cells[best] === 0 ? '' : 'The busiest hour: ' + dayLabel(day) + ', ' + hourSpan(best % ArchiveFigures.HOURS) + ', ' + lines(figures.cells[best]) + '.';
    }

    // Draws the overview into `element`: the figures and the heatmap at
    // once; returns the function that adds the rest (lines per day, the top
    // ten, the lists), which stand below the first screen.
    function render(element, context) {
        var index = context.index;
        var figures = ArchiveFigures.overview(index, context.selection);
        var facts = format(figures.speakers.length) + ' speakers in ' + format(figures.places.length) + ' places. ' + busiest(figures);
        element.innerHTML =
            '<p class="panel_facts">' + escape(facts) + '</p>' +
            '<section class="panel_part" aria-labelledby="heat_heading"><h3 id="heat_heading">When: lines per in-game hour</h3>' +
            heatmap(figures, figures.firstLines, eventCells(index)) + '</section><div class="overview_rest"></div>';
        wireRosters(element);
        return function () {
            element.querySelector('.overview_rest').innerHTML =
                '<section class="panel_part" aria-labelledby="days_heading"><h3 id="days_heading">Lines per day</h3>' + perDay(figures) + '</section>' +
                '<div class="panel_columns">' +
                '<section class="panel_part" aria-labelledby="top_speakers_heading"><h3 id="top_speakers_heading">Who: the ' + TOP + ' busiest speakers</h3>' +
                SvgChart.ranking({ label: 'The busiest speakers; each opens their page', items: speakerItems(index, figures.speakers.slice(0, TOP)), width: 380 }) +
                '</section>' +
                '<section class="panel_part" aria-labelledby="top_places_heading"><h3 id="top_places_heading">Where: the ' + TOP + ' busiest places</h3>' +
                SvgChart.ranking({ label: 'The busiest places; each opens its page', items: placeItems(index, figures.places.slice(0, TOP)), width: 380 }) +
                '</section></div>' +
                '<div class="panel_columns">' +
                roster('all_speakers', 'All speakers', 'Speaker', speakerRows(index, figures.speakers), null) +
                roster('all_places', 'All places', 'Place', placeRows(index, figures.places), 'Kind, deck') +
                '</div>';
        };
    }

    return { title: title, render: render };
}());
