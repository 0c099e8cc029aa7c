// A speaker's page, for the selection in force: the names and colours
// their lines carry, their lines per day, their first and last line, the
// places where they spoke most, the company they kept (who spoke in the same
// place within 10 minutes of them), their actions against their speech.
// Each day, line, place and companion is a way in.
var SpeakerView = (function () {
    'use strict';

    var TOP = 10;
    var escape = SvgChart.escape;
    var format = ChatCounts.format;

    function lines(count) {
        return format(count) + (count === 1 ? ' line' : ' lines');
    }

    function title(key, context) {
        var number = ArchiveFigures.speakerNumber(context.index, key);
        return number < 0 ? 'Speaker ' + key : ArchiveFigures.speakerByNumber(context.index, number).name;
    }

    // A line quoted as the chat shows it, with its day and a way to it.
    function quote(context, heading, record) {
        var line = ArchiveFigures.line(context.index, record);
        if (line === null) return '';
        return '<div class="quoted"><h4>' + escape(heading) + ': ' + line.day + ' Nov., ' + line.clock + '</h4>' +
            '<div class="quoted_line">' + line.markup + '</div>' +
            '<button type="button" class="panel_button" data-way="line:' + record + '" aria-label="Open in the chat: the ' + escape(heading.toLowerCase()) +
            '">Open in the chat</button></div>';
    }

    function countList(label, rows) {
        return '<ul class="count_list" aria-label="' + escape(label) + '">' + rows.join('') + '</ul>';
    }

    function render(element, context, key) {
        var index = context.index;
        var figures = ArchiveFigures.speaker(index, context.selection, key);
        if (figures === null || figures.total === 0) {
            element.innerHTML = '<p class="panel_note">' + (figures === null ? 'No line of the archive comes from this speaker.'
                : 'None of the lines counted here comes from this speaker.') + '</p>';
            return;
        }
        var who = figures.speaker;
        var day_items = [];
        for (var d = 0; d < ArchiveFigures.DAY_COUNT; d++) {
            var day = ArchiveFigures.FIRST_DAY + d;
            var first = ArchiveFigures.firstOnDay(figures.records, day);
            day_items.push({
                label: String(day), value: figures.perDay[d], text: day + ' Nov.: ' + lines(figures.perDay[d]),
                way: first >= 0 ? 'line:' + first : null,
            });
        }
        var names = figures.names.map(function (name) {
            return '<li>' + escape(name.value) + ' <span class="count">' + format(name.count) + '</span></li>';
        });
        var colours = figures.colours.map(function (colour) {
            return '<li><span class="speaker_dot" style="background: ' + SvgChart.safeColour(colour.value) + ';"></span>' + escape(colour.value) +
                ' <span class="count">' + format(colour.count) + '</span></li>';
        });
        element.innerHTML =
            '<p class="panel_facts">' + escape(lines(figures.total) + ': ' + format(figures.speech) + ' spoken, ' + format(figures.actions) +
                (figures.actions === 1 ? ' action' : ' actions') + ' (speaker id ' + who.key + ').') + '</p>' +
            '<p class="panel_actions"><button type="button" class="panel_button" data-way="lines:' + escape(who.key) +
                '">Read all their lines</button> (all days\u2019 hits of <code>' + escape('from:"' + who.name + '"') + '</code>)</p>' +
            SvgChart.split('Actions against speech', [
                { label: 'speech', value: figures.speech, colour: '#8a5a2b' },
                { label: 'actions', value: figures.actions, colour: '#d9a850' },
            ], 380) +
            '<div class="panel_columns">' +
            '<section class="panel_part" aria-labelledby="names_heading"><h3 id="names_heading">Names and colours</h3>' +
            countList('Names', names) + countList('Colours', colours) + '</section>' +
            '<section class="panel_part" aria-labelledby="speaker_days_heading"><h3 id="speaker_days_heading">Lines per day</h3>' +
            SvgChart.columns({ label: 'Their lines per day; a day opens their first line of it', items: day_items, width: 380, height: 150 }) + '</section>' +
            '</div><div class="speaker_rest"></div>';
        // Below the first screen: the first and last line, their places, their company.
        return function () {
            var place_items = figures.places.slice(0, TOP).map(function (entry) {
                var where = ArchiveFigures.placeByNumber(index, entry.number);
                return { label: where.name, value: entry.count, text: where.name + ': ' + lines(entry.count), way: 'place:' + where.key };
            });
            var company = ArchiveFigures.company(index, context.selection, key);
            var company_items = company.slice(0, TOP).map(function (entry) {
                var other = ArchiveFigures.speakerByNumber(index, entry.number);
                return { label: other.name, value: entry.count, colour: other.colour, text: other.name + ': ' + lines(entry.count) + ' near theirs', way: 'speaker:' + other.key };
            });
            var more_company = company.length - company_items.length;
            element.querySelector('.speaker_rest').innerHTML =
                '<div class="panel_columns">' + quote(context, 'First line', figures.first) + quote(context, 'Last line', figures.last) + '</div>' +
                '<div class="panel_columns">' +
                '<section class="panel_part" aria-labelledby="speaker_places_heading"><h3 id="speaker_places_heading">Where they spoke most</h3>' +
                SvgChart.ranking({ label: 'Their places; each opens its page', items: place_items, width: 380 }) + '</section>' +
                '<section class="panel_part" aria-labelledby="company_heading"><h3 id="company_heading">The company they kept</h3>' +
                (company_items.length > 0
                    ? '<p class="panel_hint">Lines of others in the same place within 10 minutes of theirs.</p>' +
                      SvgChart.ranking({ label: 'The company they kept; each opens their page', items: company_items, width: 380 }) +
                      (more_company > 0 ? '<p class="panel_hint">And ' + format(more_company) + ' more.</p>' : '')
                    : '<p class="panel_note">Nobody spoke near them.</p>') +
                '</section></div>';
        };
    }

    return { title: title, render: render };
}());
