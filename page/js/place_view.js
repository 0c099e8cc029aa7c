// A place's page, for the selection in force: its lines per day and per
// in-game hour, the speakers most often there, and its scenes (runs of
// its lines with no gap over 10 minutes), each opened at its first line in
// the chat, narrowed to the place.
var PlaceView = (function () {
    'use strict';

    var TOP = 10;
    var SCENES_AT_FIRST = 40;   // scene rows drawn at once; the rest on demand
    var escape = SvgChart.escape;
    var format = ChatCounts.format;

    function lines(count) {
        return format(count) + (count === 1 ? ' line' : ' lines');
    }

    function title(key, context) {
        var number = ArchiveFigures.placeNumber(context.index, key);
        return number < 0 ? 'Place ' + key : ArchiveFigures.placeByNumber(context.index, number).name;
    }

    var KIND_TEXT = { place: 'A place', cabin: 'A cabin', lifeboat: 'A lifeboat', unknown: 'A place with no record in the location table' };

    function sceneRow(index, scene, k, narrowed) {
        var names = scene.speakers.slice(0, 4).map(function (entry) { return ArchiveFigures.speakerByNumber(index, entry.number).name; });
        var more = scene.speakers.length - names.length;
        var who = names.join(', ') + (more > 0 ? ' and ' + format(more) + ' more' : '');
        var length = format(scene.lines) + (narrowed && scene.selected !== scene.lines ? ' (' + format(scene.selected) + ' counted)' : '');
        return '<tr><td>' + scene.day + ' Nov.</td><td>' + scene.start + '</td><td>' + scene.end + '</td><td class="number">' + length + '</td>' +
            '<td>' + escape(who) + '</td><td><button type="button" class="panel_button scene_open" data-way="scene:' + scene.first + '"' +
            ' aria-label="Open scene ' + (k + 1) + ', ' + scene.day + ' Nov. ' + scene.start + ', at its first line">Open</button></td></tr>';
    }

    function sceneRows(index, scenes, from, to, narrowed) {
        var out = '';
        for (var k = from; k < to; k++) out += sceneRow(index, scenes[k], k, narrowed);
        return out;
    }

    function render(element, context, key) {
        var index = context.index;
        var figures = ArchiveFigures.place(index, context.selection, key);
        if (figures === null || figures.total === 0) {
            element.innerHTML = '<p class="panel_note">' + (figures === null ? 'No line of the archive was said in this place.'
                : 'None of the lines counted here was said in this place.') + '</p>';
            return;
        }
        var where = figures.place;
        var day_items = [];
        for (var d = 0; d < ArchiveFigures.DAY_COUNT; d++) {
            var day = ArchiveFigures.FIRST_DAY + d;
            var first = ArchiveFigures.firstOnDay(figures.records, day);
            day_items.push({
                label: String(day), value: figures.perDay[d], text: day + ' Nov.: ' + lines(figures.perDay[d]),
                way: first >= 0 ? 'scene:' + first : null,
            });
        }
        var hour_items = [];
        for (var h = 0; h < ArchiveFigures.HOURS; h++) {
            hour_items.push({ label: ChatRecord.pad(h), value: figures.perHour[h], text: ChatRecord.pad(h) + ':00: ' + lines(figures.perHour[h]) });
        }
        var speaker_items = figures.speakers.slice(0, TOP).map(function (entry) {
            var who = ArchiveFigures.speakerByNumber(index, entry.number);
            return { label: who.name, value: entry.count, colour: who.colour, text: who.name + ': ' + lines(entry.count), way: 'speaker:' + who.key };
        });
        var kind = KIND_TEXT[where.kind] + [where.deck, where.area].filter(Boolean).map(function (w) { return ', ' + w; }).join('');
        var scenes = figures.scenes;
        var narrowed = context.selection.narrowed;
        element.innerHTML =
            '<p class="panel_facts">' + escape(kind + '. ' + lines(figures.total) + ' from ' + format(figures.speakers.length) +
                (figures.speakers.length === 1 ? ' speaker' : ' speakers') + ' in ' + format(scenes.length) + (scenes.length === 1 ? ' scene' : ' scenes') + ' (place id ' + where.key + ').') + '</p>' +
            '<div class="panel_columns">' +
            '<section class="panel_part" aria-labelledby="place_days_heading"><h3 id="place_days_heading">Lines per day</h3>' +
            SvgChart.columns({ label: 'Lines here per day; a day opens its first line here', items: day_items, width: 380, height: 150 }) + '</section>' +
            '<section class="panel_part" aria-labelledby="place_hours_heading"><h3 id="place_hours_heading">Lines per in-game hour</h3>' +
            SvgChart.columns({ label: 'Lines here per in-game hour, all days together', items: hour_items, width: 380, height: 150, labelEvery: 3 }) + '</section>' +
            '</div><div class="place_rest"></div>';
        // Below the first screen: who was there, and the scenes.
        return function () {
            rest(element, index, figures, speaker_items, narrowed);
        };
    }

    function rest(element, index, figures, speaker_items, narrowed) {
        var scenes = figures.scenes;
        var shown = Math.min(scenes.length, SCENES_AT_FIRST);
        element.querySelector('.place_rest').innerHTML =
            '<section class="panel_part" aria-labelledby="place_speakers_heading"><h3 id="place_speakers_heading">Who was here most</h3>' +
            SvgChart.ranking({ label: 'The speakers most often here; each opens their page', items: speaker_items, width: 380 }) + '</section>' +
            '<section class="panel_part" aria-labelledby="scenes_heading"><h3 id="scenes_heading">Scenes <span class="roster_count">(' + format(scenes.length) + ')</span></h3>' +
            '<p class="panel_hint">A scene runs while no more than 10 minutes pass between its lines.</p>' +
            '<table class="scene_table"><thead><tr><th scope="col">Day</th><th scope="col">From</th><th scope="col">To</th>' +
            '<th scope="col" class="number">Lines</th><th scope="col">Speakers</th><th scope="col"><span class="visually_hidden">Open</span></th></tr></thead>' +
            '<tbody>' + sceneRows(index, scenes, 0, shown, narrowed) + '</tbody></table>' +
            (shown < scenes.length ? '<button type="button" class="panel_button scenes_more" data-focus="scenes_more">Show all ' + format(scenes.length) + ' scenes</button>' : '') +
            '</section>';
        var more = element.querySelector('.scenes_more');
        if (more !== null) {
            more.addEventListener('click', function () {
                var body = element.querySelector('.scene_table tbody');
                body.insertAdjacentHTML('beforeend', sceneRows(index, scenes, shown, scenes.length, narrowed));
                var next = body.rows[shown].querySelector('button');
                more.remove();
                if (next) next.focus();
            });
        }
    }

    return { title: title, render: render };
}());
