// The search across all ten days, the count of lines shown, the chosen day's
// pressed button and the day keys. Loaded after js/history.js, whose tables,
// globals and ShowHistory it shares.
//
// What is searched is what the reader sees of a line: the speaker's name and
// the shown part of the message, read as markup (entities decoded, tags not
// searched, a "<br>" a hard break that no match crosses). Both sides are
// folded alike: lower case, composed and decomposed forms made one (NFC per
// letter with its accents), runs of white space made one blank. A match may
// neither begin nor end inside a letter with its accents. Counts are of
// matching lines.

var search_query = '';     // the search field's text, as typed
var search_index = null;   // the folded texts of the whole history table (BuildSearchIndex)
var search_result = null;  // the lines matching search_query (SearchFind), kept while the query stays
var search_timer = null;   // the pause timer of the search field
var search_builder = null; // the index built in slices after the history table arrives

// A pause this long after a keystroke runs the search; the run takes well
// under 50 ms, so the results follow within about 150 ms.
var SEARCH_PAUSE_MS = 100;
// The index build's share of the page thread per task while it runs in the
// background, so that clicks and keys are answered between its slices.
var SEARCH_SLICE_MS = 8;

var SEARCH_BREAK = '\u0001';     // a "<br>" in a visible text
var SEARCH_SEPARATOR = '\u0000'; // between the searched fields of the index
var SEARCH_ENTITY = /<br>|&(?:quot|#039|amp|lt|gt);/g;
var SEARCH_ENTITY_TEXT = { '<br>': SEARCH_BREAK, '&quot;': '"', '&#039;': "'", '&amp;': '&', '&lt;': '<', '&gt;': '>' };

// ---- Visible text ---------------------------------------------------------

// The text a markup fragment shows, with SEARCH_BREAK for each line break.
// Fragments of plain text, the five entities and "<br>" (every stored text of
// the data) are decoded here; anything else is read by the engine's parser in
// an inert template.
function SearchVisibleText(markup) {
    markup = String(markup);
    if (/[\u0000-\u0003]/.test(markup)) markup = markup.replace(/[\u0000-\u0003]/g, '');
    if (markup.indexOf('<') < 0 && markup.indexOf('&') < 0) return markup;
    if (SearchIsPlainMarkup(markup)) {
        return markup.replace(/<br>/g, SEARCH_BREAK).replace(/&quot;/g, '"').replace(/&#039;/g, "'")
            .replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&');
    }
    return SearchTextNodes(SearchParse(markup)).text;
}

// Whether a fragment holds no markup but the five entities and "<br>".
function SearchIsPlainMarkup(markup) {
    return !/<(?!br>)|&(?!(?:quot|#039|amp|lt|gt);)/.test(markup);
}

var search_template = null;

function SearchParse(markup) {
    if (search_template === null) search_template = document.createElement('template');
    search_template.innerHTML = markup;
    return search_template.content;
}

// The text nodes under root in document order with where each starts in the
// visible text; a br counts as one SEARCH_BREAK.
function SearchTextNodes(root) {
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
            text += SEARCH_BREAK;
        }
    }
    return { text: text, nodes: nodes };
}

// ---- Folding --------------------------------------------------------------

var SEARCH_UNIT = /[\t\n\f\r ]+|[\s\S]\p{M}*/gu;

// The folded form of a visible text (or of a query).
function SearchFold(text) {
    return SearchFoldMapped(text, false).text;
}

// The folded form and, when with_map, for every folded character where its
// unit (a white space run, or a letter with its accents) starts and ends in
// text; starts is null when the folded text lies character for character
// over text.
function SearchFoldMapped(text, with_map) {
    var lower;
    if (/^[\u0001\u0020-\u007e]*$/.test(text)) {
        lower = text.toLowerCase();
    } else {
        // Letters without accents to compose, each lower-cased on its own
        // (a capital sigma is no final sigma here), keep their places.
        if (/\p{M}/u.test(text) || text.normalize('NFC') !== text) return SearchFoldUnits(text, with_map);
        lower = text.replace(/\u03a3/g, '\u03c3').toLowerCase();
        if (lower.length !== text.length) return SearchFoldUnits(text, with_map);
    }
    if (!/[\t\n\f\r]| {2}/.test(lower)) return { text: lower, starts: null, ends: null };
    if (!with_map) return { text: lower.replace(/[\t\n\f\r ]+/g, ' '), starts: null, ends: null };
    var folded = '';
    var starts = [];
    var ends = [];
    var space = /[\t\n\f\r ]+/g;
    var at = 0;
    for (var m = space.exec(lower); m !== null; m = space.exec(lower)) {
        for (var i = at; i < m.index; i++) { starts.push(i); ends.push(i + 1); }
        folded += lower.slice(at, m.index) + ' ';
        starts.push(m.index);
        ends.push(m.index + m[0].length);
        at = m.index + m[0].length;
    }
    for (var j = at; j < lower.length; j++) { starts.push(j); ends.push(j + 1); }
    folded += lower.slice(at);
    return { text: folded, starts: starts, ends: ends };
}

// The general fold, unit by unit: NFC, then lower case, per letter with its
// accents; a white space run becomes one blank.
function SearchFoldUnits(text, with_map) {
    var folded = '';
    var starts = with_map ? [] : null;
    var ends = with_map ? [] : null;
    SEARCH_UNIT.lastIndex = 0;
    for (var m = SEARCH_UNIT.exec(text); m !== null; m = SEARCH_UNIT.exec(text)) {
        var unit = m[0];
        var out = /^[\t\n\f\r ]/.test(unit) ? ' ' : unit.normalize('NFC').toLowerCase();
        if (with_map) {
            for (var i = 0; i < out.length; i++) {
                starts.push(m.index);
                ends.push(m.index + unit.length);
            }
        }
        folded += out;
    }
    return { text: folded, starts: starts, ends: ends };
}

function SearchIsMark(code) {
    return code >= 0x300 && /\p{M}/u.test(String.fromCharCode(code));
}

// Whether the match of length `length` at `at` in folded text neither begins
// nor ends inside a letter with its accents.
function SearchMatchIsWhole(folded, at, length) {
    return !SearchIsMark(folded.charCodeAt(at)) && !SearchIsMark(folded.charCodeAt(at + length));
}

// The folded query, or '' when the query has nothing to search for.
function SearchFoldQuery(query) {
    var folded = SearchFold(String(query).replace(/[\u0000-\u0003]/g, ''));
    return /^ ?$/.test(folded) ? '' : folded;
}

// ---- Index ----------------------------------------------------------------

// The shown part of a chat entry's message: after the first "/me " of an
// action, the whole text of a speech line.
function SearchShownMessage(message) {
    message = String(message);
    var action = message.indexOf('/me ');
    return action >= 0 ? message.slice(action + 4) : message;
}

// Starts an index build over the current history table; SearchIndexStep adds
// records to it. Each record's searched text is its folded name, a
// separator, its folded message and a separator. Records of printable ASCII
// and plain markup (nearly all) are kept as they are stored and decoded and
// folded together at the end, in a few passes over one string; the others
// are folded one by one into a second string.
function SearchIndexBuilder() {
    var count = history.length;
    return {
        history: history, chat: ChatIndex(), next: 0, count: count,
        day: new Uint8Array(count), location: new Int32Array(count), player: new Int32Array(count),
        simple: { parts: [], records: [] },
        other: { parts: [], records: [] },
    };
}

// A chat entry's id as a number for the filters, -1 when the id is no plain
// decimal number (no filter value can equal it then).
function SearchIdNumber(id) {
    var key = IdKey(id);
    if (key === null || !/^(0|[1-9][0-9]{0,8})$/.test(key)) return -1;
    return Number(key);
}

// Record i's chat entry, or null if rejected. Read through the chat index
// where it covers the record, so that the chat's scan for rejected entries
// finds it read and need not parse it again.
function SearchReadEntry(builder, i) {
    var index = builder.chat;
    if (index.history === builder.history && i < index.count) {
        if (index.status[i] === ENTRY_UNREAD) return ReadEntry(index, i);
        if (index.status[i] === ENTRY_REJECTED) return null;
    }
    return ParseChatEntry(builder.history[i]);
}

// Whether the index is being built in slices (and so reading every entry).
function SearchIndexBuilding() {
    return search_builder !== null && search_builder.history === history && search_builder.next < search_builder.count;
}

// The simple records' texts of one step are joined before they are kept:
// holding every record's name and message on their own until the build ends
// left them strewn among the chat's short-lived allocations, and the web
// process stayed up to about 190 MiB higher at rest (WebKitGTK).
function SearchIndexStep(builder, limit) {
    var end = Math.min(builder.count, builder.next + limit);
    var simple_parts = [];
    for (var i = builder.next; i < end; i++) {
        var record = builder.history[i];
        if (record == null) continue;
        var entry = SearchReadEntry(builder, i);
        if (entry === null) continue;
        var record_day = DayOfRecord(record);
        if (!(record_day >= 1 && record_day <= 31)) continue;
        builder.day[i] = record_day;
        builder.location[i] = SearchIdNumber(entry.locationId);
        builder.player[i] = SearchIdNumber(entry.id);
        var name = String(entry.name);
        var shown = SearchShownMessage(entry.message);
        if (/^[\u0020-\u007e]*$/.test(name + shown) && SearchIsPlainMarkup(name) && SearchIsPlainMarkup(shown)) {
            simple_parts.push(name + SEARCH_SEPARATOR + shown + SEARCH_SEPARATOR);
            builder.simple.records.push(i);
        } else {
            builder.other.parts.push(SearchFold(SearchVisibleText(name)) + SEARCH_SEPARATOR +
                SearchFold(SearchVisibleText(shown)) + SEARCH_SEPARATOR);
            builder.other.records.push(i);
        }
    }
    if (simple_parts.length > 0) builder.simple.parts.push(simple_parts.join(''));
    builder.next = end;
    return end >= builder.count;
}

// One searched string and where each record's text starts in it: found by
// its separators, two to a record.
function SearchIndexText(text, records) {
    var starts = new Int32Array(records.length + 1);
    var at = 0;
    for (var k = 0; k < records.length; k++) {
        starts[k] = at;
        at = text.indexOf(SEARCH_SEPARATOR, at) + 1;
        at = text.indexOf(SEARCH_SEPARATOR, at) + 1;
    }
    starts[records.length] = text.length;
    return { text: text, starts: starts, records: Int32Array.from(records) };
}

// The passes over the simple records' joined text, one per slice: decode
// the five entities and "<br>", lower-case, make runs of blanks one. Within a
// record the separators stay where they are, so the result is what folding
// each record's visible text on its own gives.
var SEARCH_SIMPLE_PASSES = [
    function (text) { return text.split('<br>').join(SEARCH_BREAK); },
    function (text) { return text.split('&quot;').join('"'); },
    function (text) { return text.split('&#039;').join("'"); },
    function (text) { return text.split('&lt;').join('<'); },
    function (text) { return text.split('&gt;').join('>'); },
    function (text) { return text.split('&amp;').join('&'); },
    function (text) { return text.toLowerCase(); },
    function (text) { return text.replace(/ {2,}/g, ' '); },
];

// One pass of the finishing work; true once the index is complete.
function SearchIndexFinishStep(builder) {
    if (builder.simple_text === undefined) {
        builder.simple_text = builder.simple.parts.join('');
        builder.simple.parts = null;
        builder.pass = 0;
        return false;
    }
    if (builder.pass < SEARCH_SIMPLE_PASSES.length) {
        builder.simple_text = SEARCH_SIMPLE_PASSES[builder.pass++](builder.simple_text);
        return false;
    }
    return true;
}

function SearchIndexFinish(builder) {
    while (!SearchIndexFinishStep(builder)) { /* all passes at once */ }
    return {
        history: builder.history, day: builder.day, location: builder.location, player: builder.player,
        texts: [SearchIndexText(builder.simple_text, builder.simple.records),
            SearchIndexText(builder.other.parts.join(''), builder.other.records)],
    };
}

// The index of the current history table, built now if the slices have not
// finished it; null before the table has arrived.
function SearchIndex() {
    if (!Array.isArray(history)) return null;
    if (search_index !== null && search_index.history === history) return search_index;
    if (search_builder === null || search_builder.history !== history) search_builder = SearchIndexBuilder();
    if (search_builder.next < search_builder.count) SearchIndexStep(search_builder, Infinity);
    search_index = SearchIndexFinish(search_builder);
    search_builder = null;
    search_result = null;
    return search_index;
}

// Builds the index in slices between other work, so that the first search
// finds it ready. Called once the history table has arrived.
function SearchIndexSoon() {
    if (!Array.isArray(history) || (search_index !== null && search_index.history === history)) return;
    search_builder = SearchIndexBuilder();
    var builder = search_builder;
    function slice() {
        if (search_builder !== builder) return;
        if (builder.next < builder.count) {
            var stop = performance.now() + SEARCH_SLICE_MS;
            while (!SearchIndexStep(builder, 64) && performance.now() < stop) { /* next 64 records */ }
        } else if (SearchIndexFinishStep(builder)) {
            search_index = SearchIndexFinish(builder);
            search_builder = null;
            ShowDayLineCount(day, player_location, player_player);
            return;
        }
        setTimeout(slice, 0);
    }
    setTimeout(slice, 0);
}

// ---- Matching and counts --------------------------------------------------

// The records whose searched text holds the folded query: { query, hits (one
// byte per record), records (ascending) }.
function SearchFind(index, folded_query) {
    var hits = new Uint8Array(index.day.length);
    var records = [];
    var simple_query = /^[\u0020-\u007e]*$/.test(folded_query);
    for (var t = 0; t < index.texts.length; t++) {
        var part = index.texts[t];
        if (!simple_query && t === 0) continue;
        var text = part.text;
        var starts = part.starts;
        var k = 0;
        var from = 0;
        for (;;) {
            var at = text.indexOf(folded_query, from);
            if (at < 0) break;
            while (starts[k + 1] <= at) k++;
            if (SearchMatchIsWhole(text, at, folded_query.length)) {
                hits[part.records[k]] = 1;
                from = starts[k + 1];
            } else {
                from = at + 1;
            }
        }
    }
    for (var i = 0; i < hits.length; i++) if (hits[i]) records.push(i);
    return { query: folded_query, hits: hits, records: records, counts: null, counts_key: null };
}

// Matching lines per day (an object day -> count) and their total, under the
// place and player filters in force.
function SearchCounts(index, result, location, player) {
    var location_on = Number(player_location) > 0;
    var player_on = Number(player_player) > 0;
    var key = (location_on ? IdKey(location) : '') + '|' + (player_on ? IdKey(player) : '');
    if (result.counts !== null && result.counts_key === key) return result.counts;
    var location_number = location_on ? SearchIdNumber(location) : 0;
    var player_number = player_on ? SearchIdNumber(player) : 0;
    var by_day = {};
    var total = 0;
    for (var i = 0; i < result.records.length; i++) {
        var r = result.records[i];
        if (location_on && (location_number < 0 || index.location[r] !== location_number)) continue;
        if (player_on && (player_number < 0 || index.player[r] !== player_number)) continue;
        by_day[index.day[r]] = (by_day[index.day[r]] || 0) + 1;
        total++;
    }
    result.counts = { by_day: by_day, total: total };
    result.counts_key = key;
    return result.counts;
}

// What ShowHistory needs to narrow a day to the search: null while the
// search field is empty (the day shows as without a search), otherwise
// { matches(record index), mark(line markup) }. Updates the counts shown.
function SearchNarrowing(location, player) {
    var folded = SearchFoldQuery(search_query);
    var index = folded === '' ? null : SearchIndex();
    if (index === null) {
        ShowSearchCounts(null);
        return null;
    }
    if (search_result === null || search_result.query !== folded) search_result = SearchFind(index, folded);
    var result = search_result;
    ShowSearchCounts(SearchCounts(index, result, location, player));
    return {
        matches: function (record_index) { return result.hits[record_index] === 1; },
        mark: function (markup) { return SearchMarkLine(markup, folded); },
    };
}

// ---- Highlight ------------------------------------------------------------

function SearchEscape(text) {
    if (!/[&<>]/.test(text)) return text;
    return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

// The most matches marked in one line's name or message: beyond it a line
// (in the data only the longest texts, and for a letter or two) would lay
// out tens of thousands of elements in one go.
var SEARCH_MARKS_PER_TEXT = 500;

// The matches of the folded query in a visible text, as [start, end) ranges
// of the visible text, left to right, not overlapping; the first
// SEARCH_MARKS_PER_TEXT of them.
function SearchRanges(visible, folded_query) {
    var mapped = SearchFoldMapped(visible, true);
    var folded = mapped.text;
    var ranges = [];
    var from = 0;
    while (ranges.length < SEARCH_MARKS_PER_TEXT) {
        var at = folded.indexOf(folded_query, from);
        if (at < 0) break;
        if (SearchMatchIsWhole(folded, at, folded_query.length)) {
            var last = at + folded_query.length - 1;
            ranges.push(mapped.starts === null ? [at, last + 1] : [mapped.starts[at], mapped.ends[last]]);
            from = at + folded_query.length;
        } else {
            from = at + 1;
        }
    }
    return ranges;
}

// A markup fragment with every match of the folded query wrapped in a mark
// element; the fragment itself when nothing matches. Chat text stays text:
// the only element added is mark.
function SearchMarkText(markup, folded_query) {
    if (!/[\u0000-\u0003]/.test(markup) && SearchIsPlainMarkup(markup)) {
        var visible = SearchVisibleText(markup);
        var ranges = SearchRanges(visible, folded_query);
        if (ranges.length === 0) return markup;
        var out = '';
        var at = 0;
        for (var i = 0; i < ranges.length; i++) {
            out += visible.slice(at, ranges[i][0]) + '\u0002' + visible.slice(ranges[i][0], ranges[i][1]) + '\u0003';
            at = ranges[i][1];
        }
        // The visible text escaped in one go; the stand-ins of the marks and
        // breaks (characters no visible text holds) become their elements.
        return SearchEscape(out + visible.slice(at)).split('\u0002').join('<mark>').split('\u0003').join('</mark>')
            .split(SEARCH_BREAK).join('<br>');
    }
    return SearchMarkNodes(markup, folded_query);
}

// The same for a fragment that holds other markup: the fragment is parsed in
// an inert template and the matches are wrapped in its text nodes.
function SearchMarkNodes(markup, folded_query) {
    var root = SearchParse(markup);
    var found = SearchTextNodes(root);
    var ranges = SearchRanges(found.text, folded_query);
    if (ranges.length === 0) return markup;
    // Wrap from the last range backwards, so that earlier offsets stay valid.
    for (var r = ranges.length - 1; r >= 0; r--) {
        for (var n = found.nodes.length - 1; n >= 0; n--) {
            var item = found.nodes[n];
            var from = Math.max(ranges[r][0], item.start) - item.start;
            var to = Math.min(ranges[r][1], item.start + item.node.data.length) - item.start;
            if (from >= to) continue;
            var node = item.node;
            if (to < node.data.length) node.splitText(to);
            var middle = from > 0 ? node.splitText(from) : node;
            var mark = document.createElement('mark');
            middle.parentNode.insertBefore(mark, middle);
            mark.appendChild(middle);
        }
    }
    // Serialised from an inert template as well: nothing in it loads or runs.
    var holder = document.createElement('template');
    holder.content.appendChild(root);
    return holder.innerHTML;
}

// A chat line's markup with the matches in its name and its shown message
// marked. The line's form: "<div ...>(label, clock) <span class="chat_name">
// name</span>: message</div><br>", or " message" after the name of an action.
function SearchMarkLine(markup, folded_query) {
    var open = '<span class="chat_name">';
    var tail = '</div><br>';
    var name_at = markup.indexOf(open);
    var name_end = name_at < 0 ? -1 : markup.indexOf('</span>', name_at + open.length);
    var said_end = markup.length - tail.length;
    if (name_end < 0 || markup.slice(said_end) !== tail || said_end < name_end + 7) return markup;
    var said = markup.slice(name_end + 7, said_end);
    var lead = said.charAt(0) === ':' ? 2 : 1;
    return markup.slice(0, name_at + open.length) +
        SearchMarkText(markup.slice(name_at + open.length, name_end), folded_query) + '</span>' +
        said.slice(0, lead) + SearchMarkText(said.slice(lead), folded_query) + tail;
}

// ---- Counts on the page ---------------------------------------------------

// 8402 -> "8,402".
function FormatCount(number) {
    return String(number).replace(/\B(?=(\d{3})+(?!\d))/g, ',');
}

// The day buttons' match counts and the total beside the search field;
// cleared when counts is null.
function ShowSearchCounts(counts) {
    var buttons = document.querySelectorAll('#day_buttons .deck_button');
    for (var i = 0; i < buttons.length; i++) {
        var button = buttons[i];
        var count = counts === null ? 0 : (counts.by_day[Number(button.getAttribute('data-day'))] || 0);
        if (count > 0) {
            button.setAttribute('data-matches', FormatCount(count));
        } else if (button.hasAttribute('data-matches')) {
            button.removeAttribute('data-matches');
        }
    }
    var total = document.getElementById('search_total');
    if (total === null) return;
    var text = '';
    if (counts !== null) {
        text = counts.total === 0 ? 'No matches' : FormatCount(counts.total) + (counts.total === 1 ? ' match' : ' matches');
    }
    if (total.textContent !== text) total.textContent = text;
}

// "8,402 lines", or "39 of 3,640 lines" while a filter or the search narrows
// the day: worked out from the index, apart from the drawing. Empty until
// the index is complete (SearchIndexSoon fills it in then).
function ShowDayLineCount(shown_day, location, player) {
    var element = document.getElementById('line_count');
    if (element === null) return;
    var index = search_index !== null && search_index.history === history ? search_index : null;
    var text = '';
    if (index !== null) {
        var location_on = Number(player_location) > 0;
        var player_on = Number(player_player) > 0;
        var location_number = location_on ? SearchIdNumber(location) : 0;
        var player_number = player_on ? SearchIdNumber(player) : 0;
        var folded = SearchFoldQuery(search_query);
        var hits = folded !== '' && search_result !== null && search_result.query === folded ? search_result.hits : null;
        var wanted = Number(shown_day);
        var of_day = 0;
        var shown = 0;
        for (var r = 0; r < index.day.length; r++) {
            if (index.day[r] !== wanted) continue;
            of_day++;
            if (location_on && (location_number < 0 || index.location[r] !== location_number)) continue;
            if (player_on && (player_number < 0 || index.player[r] !== player_number)) continue;
            if (hits !== null && hits[r] !== 1) continue;
            shown++;
        }
        var unit = of_day === 1 ? ' line' : ' lines';
        text = location_on || player_on || hits !== null
            ? FormatCount(shown) + ' of ' + FormatCount(of_day) + unit : FormatCount(of_day) + unit;
    }
    if (element.textContent !== text) element.textContent = text;
}

// ---- The chosen day and the keys ------------------------------------------

// Gives the chosen day's button aria-pressed "true", the others "false".
function MarkChosenDay(chosen) {
    var buttons = document.querySelectorAll('#day_buttons .deck_button');
    for (var i = 0; i < buttons.length; i++) {
        var pressed = IdEquals(buttons[i].getAttribute('data-day'), chosen) ? 'true' : 'false';
        if (buttons[i].getAttribute('aria-pressed') !== pressed) buttons[i].setAttribute('aria-pressed', pressed);
    }
}

// Chooses a day as a click on its button does.
function ChooseDay(value) {
    day = value;
    MarkChosenDay(day);
    ShowHistory(day, player_location, player_player);
}

function IsTextField(element) {
    if (element === null || element === undefined) return false;
    if (element.isContentEditable || element.nodeName === 'TEXTAREA') return true;
    if (element.nodeName !== 'INPUT') return false;
    return !/^(button|checkbox|color|file|hidden|image|radio|range|reset|submit)$/i.test(element.type);
}

// Runs the search for what the field holds now.
function ApplySearch() {
    clearTimeout(search_timer);
    search_timer = null;
    var field = document.getElementById('search');
    if (field === null || field.value === search_query) return;
    search_query = field.value;
    ShowHistory(day, player_location, player_player);
}

function OnSearchInput() {
    clearTimeout(search_timer);
    search_timer = setTimeout(ApplySearch, SEARCH_PAUSE_MS);
}

function ClearSearch() {
    var field = document.getElementById('search');
    if (field === null) return;
    field.value = '';
    ApplySearch();
}

// "/" focuses the search field and Esc empties it; Left and Right choose the
// day before and after, Home and End the first and the last, while the focus
// is not in a text field or a select.
function OnPageKey(event) {
    if (event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
    var focus = document.activeElement;
    var field = document.getElementById('search');
    if (event.key === 'Escape') {
        if (focus === field || (!IsTextField(focus) && field !== null && field.value !== '')) {
            event.preventDefault();
            ClearSearch();
        }
        return;
    }
    if (focus === field && event.key === 'Enter') {
        ApplySearch();
        return;
    }
    if (IsTextField(focus) || (focus !== null && focus.nodeName === 'SELECT')) return;
    if (event.key === '/') {
        if (field === null) return;
        event.preventDefault();
        field.focus();
        field.select();
        return;
    }
    var buttons = document.querySelectorAll('#day_buttons .deck_button');
    if (buttons.length === 0) return;
    var at = -1;
    for (var i = 0; i < buttons.length; i++) if (IdEquals(buttons[i].getAttribute('data-day'), day)) at = i;
    var to;
    if (event.key === 'ArrowLeft') to = at < 0 ? 0 : Math.max(0, at - 1);
    else if (event.key === 'ArrowRight') to = at < 0 ? 0 : Math.min(buttons.length - 1, at + 1);
    else if (event.key === 'Home') to = 0;
    else if (event.key === 'End') to = buttons.length - 1;
    else if ((event.key === 'Enter' || event.key === ' ') && focus !== null && focus.classList.contains('deck_button')) {
        event.preventDefault();
        ChooseDay(focus.getAttribute('data-day'));
        return;
    } else return;
    event.preventDefault();
    if (to !== at) ChooseDay(buttons[to].getAttribute('data-day'));
}

// Wires the search field and the page's keys; called by the load handler.
function WireSearch() {
    var field = document.getElementById('search');
    if (field !== null) field.addEventListener('input', OnSearchInput);
    document.addEventListener('keydown', OnPageKey);
    MarkChosenDay(day);
}
