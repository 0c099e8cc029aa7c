// The page's state, the window load handler, the load chain of the three
// tables and the chat of the chosen day with its two filters.

// `let`, not `var`: window.history already exists and cannot be assigned, so a
// `var history` would silently stay the browser's history object.
let history = null;    // the history table (array of { id, time, message })
var locations = null;  // the location table (array of place, cabin and lifeboat records)
var chat_bar = null;   // the SimpleBar instance of the chat area
var day = 12;          // the chosen day of month; the button's data-day text after a click
var player_location = 0; // the location filter's value, "0" (or 0) for none
var player_player = 0;   // the player filter's value, "0" (or 0) for none

// Day 12, 10:00:00 UTC: the instant of time 0 of the history table.
var HISTORY_BASE_MS = Date.parse('1970-01-12T10:00:00.000+00:00');

function LocationsHandler() {
    var table = ParseResponse(this);
    if (!Array.isArray(table)) {
        ShowRequestError();
        return;
    }
    locations = table;
    SendRequest('json/history.json', HistoryHandler);
}

function HistoryHandler() {
    var table = ParseResponse(this);
    if (!Array.isArray(table)) {
        ShowRequestError();
        return;
    }
    history = table;
    ShowHistory(day, player_location, player_player);
    SearchIndexSoon();
}

window.onload = function () {
    SendRequest('json/translate.json', TranslateHandler);
    chat_bar = new SimpleBar(document.getElementById('history_chat'));
    document.getElementById('day_buttons').addEventListener('click', function (event) {
        var button = event.target;
        if (!button.classList || !button.classList.contains('deck_button')) return;
        ChooseDay(button.getAttribute('data-day'));
    });
    document.getElementById('location').addEventListener('change', function () {
        player_location = this.value;
        ShowHistory(day, player_location, player_player);
    });
    document.getElementById('player').addEventListener('change', function () {
        player_player = this.value;
        ShowHistory(day, player_location, player_player);
    });
    ErrorHandlerRegister();
    WireSearch();
};

// Two-digit text of a number from 0 to 59.
function pad(number) {
    return ('0' + number).slice(-2);
}

// Ids compare by value: two texts when they are the same text, a number and a
// text when the text is the number's decimal form.
function IdKey(id) {
    return (typeof id === 'string' || typeof id === 'number') ? String(id) : null;
}

function IdEquals(a, b) {
    var key = IdKey(a);
    return key !== null && key === IdKey(b);
}

// A stored chat entry text made into valid JSON: line feeds deleted, every
// typed backslash doubled, and any other raw control character (a tab, a
// carriage return) written as the \u escape JSON expects inside a string.
function CleanChatText(text) {
    if (!/[\u0000-\u001f\\]/.test(text)) return text;
    return text.replace(/\n/g, '').replace(/\\/g, '\\\\').replace(/[\u0000-\u001f]/g, function (c) {
        return '\\u' + ('000' + c.charCodeAt(0).toString(16)).slice(-4);
    });
}

// The chat entry of a history record, or null when its text is no chat entry.
function ParseChatEntry(record) {
    var text = record.message;
    if (typeof text !== 'string') return null;
    try {
        var entry = JSON.parse(CleanChatText(text));
        return (entry !== null && typeof entry === 'object' && !Array.isArray(entry)) ? entry : null;
    } catch (error) {
        return null;
    }
}

function EscapeMarkup(text) {
    return String(text).replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

// Location label of every location id, by IdKey: a place's or a cabin's text
// from the translation table, "Lifeboat <label>" for a lifeboat. An id with
// no record, or whose record's name has no text, has no entry here and shows
// an empty label.
function BuildLocationLabels() {
    var labels = new Map();
    if (!Array.isArray(locations)) return labels;
    for (var i = 0; i < locations.length; i++) {
        var record = locations[i];
        if (record === null || typeof record !== 'object') continue;
        var key = IdKey(record.id);
        if (key === null) continue;
        var label;
        if (record.parent_location === 'lifeboat') {
            label = 'Lifeboat ' + EscapeMarkup(record.name);
        } else {
            label = Translate(record.name, '');
        }
        labels.set(key, label);
    }
    return labels;
}

// A chat line's markup: the inner block and the br that go inside the
// wrapper div. `plain` tells whether the line's texts hold no markup but
// entities and "<br>", so that the markup of several such lines, each in its
// wrapper, can be read in one piece and yields the same elements as reading
// each line on its own.
function ChatLine(entry, time, labels) {
    var instant = new Date(HISTORY_BASE_MS + Number(time) * 1000);
    var clock = pad(instant.getUTCHours()) + ':' + pad(instant.getUTCMinutes()) + ':' + pad(instant.getUTCSeconds());
    var label = labels.get(IdKey(entry.locationId));
    if (label === undefined) label = '';
    var color = String(entry.color);
    var name = String(entry.name);
    var message = String(entry.message);
    var action = message.indexOf('/me ');
    var said = action >= 0 ? ' ' + message.slice(action + 4) : ': ' + message;
    return {
        markup: '<div class="chat_message" style="color: ' + color + ';">(' + label + ', ' + clock +
            ') <span class="chat_name">' + name + '</span>' + said + '</div><br>',
        plain: !/["<>&]/.test(color) && PlainText(label) && PlainText(name) && PlainText(said),
    };
}

function PlainText(text) {
    return text.indexOf('<') < 0 || text.replace(/<br>/g, '').indexOf('<') < 0;
}

// What the history table yields, worked out once per table: the records of
// every day (from their times alone), and, as each entry gets parsed, whether
// it is rejected and the ids the filters compare. Entries are parsed lazily:
// those of the lines being drawn first, the rest by a background scan whose
// end makes the rejected entries known.
var chat_index = null;
var chat_reports_pending = 0; // runs whose console report waits for the scan
var chat_scan_timer = 0;

var ENTRY_UNREAD = 0;
var ENTRY_OK = 1;
var ENTRY_REJECTED = 2;
var SCAN_SLICE_MS = 8; // the scan's share of the page thread per task
var SCAN_WAIT_MS = 50; // how often the scan looks whether the search index is built

// Day of month of a record's time; in the event's own month by arithmetic,
// elsewhere (or for a time that is no number) as the Date reading gives it.
function DayOfTime(time) {
    var ms = HISTORY_BASE_MS + Number(time) * 1000;
    var days = Math.floor(ms / 86400000);
    if (days >= 0 && days < 31) return days + 1;
    return new Date(ms).getUTCDate();
}

function DayOfRecord(record) {
    return DayOfTime(record.time);
}

function BuildChatIndex() {
    var count = 0;
    while (history[count] != null) count++;
    var days = new Map();
    for (var i = 0; i < count; i++) {
        var record_day = DayOfTime(history[i].time);
        if (Number.isNaN(record_day)) continue;
        var indices = days.get(record_day);
        if (indices === undefined) days.set(record_day, indices = []);
        indices.push(i);
    }
    return {
        history: history, locations: locations, translation: translation, labels: BuildLocationLabels(),
        count: count, days: days, status: new Uint8Array(count),
        location: new Array(count), player: new Array(count),
        scanned: 0, rejected: null,
    };
}

function ChatIndex() {
    if (chat_index === null || chat_index.history !== history) {
        chat_index = BuildChatIndex();
    } else if (chat_index.locations !== locations || chat_index.translation !== translation) {
        chat_index.locations = locations;
        chat_index.translation = translation;
        chat_index.labels = BuildLocationLabels();
    }
    return chat_index;
}

// Parses record i's entry into the index; the entry, or null if rejected.
function ReadEntry(index, i) {
    var entry = ParseChatEntry(index.history[i]);
    if (entry === null) {
        index.status[i] = ENTRY_REJECTED;
        return null;
    }
    index.status[i] = ENTRY_OK;
    index.location[i] = IdKey(entry.locationId);
    index.player[i] = IdKey(entry.id);
    return entry;
}

// Writes a run's console report: each rejected entry's stored text, then
// their number. Before the scan has met every entry the report waits for it.
function ReportRejected(index) {
    if (index.rejected !== null) {
        for (var r = 0; r < index.rejected.length; r++) console.log(index.rejected[r]);
        console.log(index.rejected.length);
        return;
    }
    chat_reports_pending++;
    if (chat_scan_timer === 0) chat_scan_timer = setTimeout(ScanChatIndex, 0);
}

function ScanChatIndex() {
    chat_scan_timer = 0;
    if (history === null || history === undefined) return;
    // The search index, while it is being built, reads every entry into the
    // chat index as well: wait for it rather than parse them twice.
    if (typeof SearchIndexBuilding === 'function' && SearchIndexBuilding()) {
        chat_scan_timer = setTimeout(ScanChatIndex, SCAN_WAIT_MS);
        return;
    }
    var index = ChatIndex();
    var start = performance.now();
    while (index.scanned < index.count) {
        if (index.status[index.scanned] === ENTRY_UNREAD) ReadEntry(index, index.scanned);
        index.scanned++;
        if ((index.scanned & 63) === 0 && performance.now() - start > SCAN_SLICE_MS) break;
    }
    if (index.scanned < index.count) {
        chat_scan_timer = setTimeout(ScanChatIndex, 0);
        return;
    }
    index.rejected = [];
    for (var i = 0; i < index.count; i++) {
        if (index.status[i] === ENTRY_REJECTED) index.rejected.push(index.history[i].message);
    }
    for (; chat_reports_pending > 0; chat_reports_pending--) ReportRejected(index);
    UpdateChatBusy();
}

// The lines of one day and filters, handed out a few at a time in file
// order: take(count) gives { markups, plain, done }, at most count markups,
// walking at most a bounded number of records so that a narrow filter
// cannot hold the page thread for a whole day in one call. `search`, when
// not null, keeps only the records it matches and marks their lines.
function DayLinesSource(index, shown_day, location, player, search) {
    var indices = index.days.get(shown_day) || [];
    var location_on = Number(player_location) > 0;
    var player_on = Number(player_player) > 0;
    var location_key = IdKey(location);
    var player_key = IdKey(player);
    var position = 0;
    return function take(count) {
        var markups = [];
        var plain = true;
        var walk_end = Math.min(indices.length, position + count * 8);
        while (markups.length < count && position < walk_end) {
            var i = indices[position++];
            // The search's index knows every entry: no need to parse those it leaves out.
            if (search && !search.matches(i)) continue;
            var entry = index.status[i] === ENTRY_UNREAD ? ReadEntry(index, i) : undefined;
            if (index.status[i] !== ENTRY_OK) continue;
            if (location_on && (location_key === null || index.location[i] !== location_key)) continue;
            if (player_on && (player_key === null || index.player[i] !== player_key)) continue;
            if (entry === undefined) entry = ParseChatEntry(index.history[i]);
            var line = ChatLine(entry, index.history[i].time, index.labels);
            markups.push(search ? search.mark(line.markup) : line.markup);
            if (!line.plain) plain = false;
        }
        return { markups: markups, plain: plain, done: position >= indices.length };
    };
}

function ShowHistory(day, location, player) {
    var search = SearchNarrowing(location, player);
    ShowDayLineCount(day, location, player);
    if (history === null || history === undefined) {
        ShowChatLines([]);
        return;
    }
    var index = ChatIndex();
    ReportRejected(index);
    ShowChatSource(DayLinesSource(index, Number(day), location, player, search));
}

// The chat renderer. The first screen of lines goes in at once; the rest
// follows, once that screen has been painted, in short slices that run as
// tasks of their own, so that a click or a filter change waits at most for
// the end of one slice. A new call stops the fill in progress: only the lines
// of the last call end up in the chat, once each, in order. The chat area
// carries aria-busy="true" until its lines are all in and the run's console
// report is written.
//
// The lines of the previous choice are taken out at once, all in one step,
// except while that choice was still being filled on an engine where taking
// lines out is dear (more than STALE_DEFER_US a line, timed on every removal
// of 300 lines or more: WebKitGTK, 10 to 20 us). There a reader is going from
// choice to choice, and the new first screen would wait for the removal, so
// the previous lines stay, out of sight below the new ones, while the first
// screen goes in above them (about 1 us a line) and is painted; then slices
// of their own take them out from the end, before the new lines go on.
// One by one, a line costs about twice what it does in one step, so a
// complete day goes at once. Where taking lines out is cheap (Chromium, 2 to
// 6 us), they always go at once: there the frame after lines were put in
// before thousands of others costs more than taking those out.
//
// Sizing: a slice makes its lines, puts them in and has them styled and laid
// out before it ends (so that no frame is left with that work). The slices
// follow one another without waiting for frames: the engine paints between
// two of them when it is due. Part of each slice's cost is the engine's own
// and grows with the lines already in the chat (in WebKitGTK, relayout of
// the whole content, about 4 us a line, and the frame after it, about 2.5 us
// a line; in Chromium, a frame, about as much): a slice may therefore take
// FILL_SLICE_MS plus FILL_MS_PER_LINE for each line already shown, which
// keeps that share at about a third of a slice late in a long day. A click
// then waits longer (about 130 ms with 8,000 lines shown).
var chat_fill = null;

var FIRST_SCREEN_LINES = 30;  // more than the 300px chat area can show
var FILL_FIRST_SLICE = 100;   // lines in the first slice, before any is timed
var FILL_MIN_SLICE = 20;
var FILL_MAX_SLICE = 2000;
var FILL_SLICE_MS = 25;
var FILL_SKIPPING_SLICE_MS = 16; // when lines out of sight are skipped (chat_skip.js)
var FILL_MS_PER_LINE = 0.013;
var FILL_FALLBACK_MS = 250;   // the first slice comes this late at most, frames or not
var STALE_BATCH = 300;        // stale lines taken out between two looks at the clock; fewer are not timed
var STALE_DEFER_US = 8;
var chat_stale_us = 0;        // what taking out a line costs, in us (running average), 0 before any

// Runs a function as a task of its own, soon: a message to ourselves is
// neither clamped like nested timers nor tied to frames.
var RunSoon = (function () {
    if (typeof MessageChannel !== 'function') return function (work) { setTimeout(work, 0); };
    var channel = new MessageChannel();
    var queue = [];
    channel.port1.onmessage = function () {
        var work = queue.shift();
        if (work) work();
    };
    return function (work) {
        queue.push(work);
        channel.port2.postMessage(0);
    };
}());

// Shows the given line markups (each the inner markup of one chat line's
// wrapper). `plain` tells that every markup holds no markup in its texts
// but entities and "<br>", so that several lines may be read in one piece.
function ShowChatLines(markups, plain) {
    var position = 0;
    ShowChatSource(function (count) {
        var slice = markups.slice(position, position + count);
        position += slice.length;
        return { markups: slice, plain: plain === true, done: position >= markups.length };
    });
}

// Shows the lines that take(count) hands out, as DayLinesSource does.
function ShowChatSource(take) {
    var interrupted = chat_fill !== null;
    StopChatFill();
    var content = chat_bar.getContentElement();
    // Whatever the chat holds now is stale: the new lines go in before it.
    var fill = {
        take: take, content: content, before: content.firstChild, stale: content.childNodes.length, done: false,
        slice: FILL_FIRST_SLICE, shown: 0, line_ms: 0, frame: 0, timer: 0,
    };
    if (!interrupted || chat_stale_us <= STALE_DEFER_US) TakeOutStaleLines(fill, fill.stale);
    ScrollChatHome();
    ChatSkipReset(content);
    var part;
    do {
        part = take(FIRST_SCREEN_LINES - fill.shown);
        InsertChatLines(fill, part.markups, part.plain);
    } while (!part.done && fill.shown < FIRST_SCREEN_LINES);
    fill.done = part.done;
    if (!fill.done || fill.stale > 0) {
        chat_fill = fill;
        // The first screen is painted, and what waited for that frame has
        // run, before the fill goes on: it starts at the frame after.
        var start = function () {
            cancelAnimationFrame(fill.frame);
            clearTimeout(fill.timer);
            RunSoon(function () { ChatFillSlice(fill); });
        };
        fill.frame = requestAnimationFrame(function () { fill.frame = requestAnimationFrame(start); });
        fill.timer = setTimeout(start, FILL_FALLBACK_MS);
    }
    UpdateChatBusy();
}

// A new choice shows from its first line, wherever the previous one was
// scrolled to (down or sideways).
function ScrollChatHome() {
    var scroller = chat_bar.getScrollElement();
    if (scroller.scrollTop !== 0) scroller.scrollTop = 0;
    if (scroller.scrollLeft !== 0) scroller.scrollLeft = 0;
}

function StopChatFill() {
    if (chat_fill === null) return;
    cancelAnimationFrame(chat_fill.frame);
    clearTimeout(chat_fill.timer);
    chat_fill = null;
}

// A running average that follows changes of load within a few slices.
function Smoothed(average, value) {
    return average === 0 ? value : average * 0.5 + value * 0.5;
}

function ChatFillSlice(fill) {
    if (chat_fill !== fill) return;
    if (fill.stale > 0) {
        var deadline = performance.now() + FILL_SLICE_MS;
        do {
            TakeOutStaleLines(fill, STALE_BATCH);
        } while (fill.stale > 0 && performance.now() < deadline);
        void fill.content.offsetHeight; // layout now, inside the slice
    } else {
        AddChatSlice(fill);
    }
    if (fill.done && fill.stale === 0) {
        chat_fill = null;
        UpdateChatBusy();
    } else {
        RunSoon(function () { ChatFillSlice(fill); });
    }
}

// Takes up to `count` stale lines out, from the end, and notes what that cost.
function TakeOutStaleLines(fill, count) {
    var content = fill.content;
    var start = performance.now();
    var removed = Math.min(count, fill.stale);
    if (removed === 0) return;
    if (removed === content.childNodes.length) {
        content.textContent = '';
    } else {
        for (var i = 0; i < removed; i++) content.removeChild(content.lastChild);
    }
    fill.stale -= removed;
    if (fill.stale === 0) fill.before = null;
    // Timers may be coarse (1 ms): only a long enough run tells.
    if (removed >= STALE_BATCH) chat_stale_us = Smoothed(chat_stale_us, (performance.now() - start) * 1000 / removed);
}

function AddChatSlice(fill) {
    if (fill.line_ms === 0) ChatSkipBegin(fill.content);
    var start = performance.now();
    if (fill.line_ms > 0) {
        var budget = ChatSkipActive() ? FILL_SKIPPING_SLICE_MS : FILL_SLICE_MS + fill.shown * FILL_MS_PER_LINE;
        fill.slice = Math.round(Math.min(FILL_MAX_SLICE, Math.max(FILL_MIN_SLICE, budget / fill.line_ms)));
    }
    var shown = fill.shown;
    var part;
    do {
        part = fill.take(fill.slice - (fill.shown - shown));
        InsertChatLines(fill, part.markups, part.plain);
    } while (!part.done && fill.shown - shown < fill.slice && part.markups.length > 0);
    fill.done = part.done;
    void fill.content.offsetHeight; // style and layout now, inside the slice
    var added = fill.shown - shown;
    if (added > 0) {
        var line_ms = Math.max(performance.now() - start, 1) / added;
        ChatSkipNoteSlice(fill.shown, line_ms);
        fill.line_ms = Smoothed(fill.line_ms, line_ms);
    }
}

function UpdateChatBusy() {
    var area = document.getElementById('history_chat');
    if (chat_fill !== null || chat_reports_pending > 0) area.setAttribute('aria-busy', 'true');
    else area.removeAttribute('aria-busy');
}

// Puts one wrapper div per line markup after the lines shown so far (before
// the stale ones). Lines of plain texts are read as one piece of markup;
// otherwise each wrapper reads its own line, off the document.
function InsertChatLines(fill, markups, plain) {
    if (markups.length === 0) return;
    ChatSkipLines(markups, fill.shown);
    fill.shown += markups.length;
    var content = fill.content;
    var before = fill.before;
    if (plain) {
        var markup = '<div class="chat_message">' + markups.join('</div><div class="chat_message">') + '</div>';
        if (before === null) content.insertAdjacentHTML('beforeend', markup);
        else content.insertBefore(ChatFragment(content, markup), before);
        return;
    }
    var fragment = document.createDocumentFragment();
    for (var i = 0; i < markups.length; i++) {
        var wrapper = document.createElement('div');
        wrapper.className = 'chat_message';
        wrapper.innerHTML = markups[i];
        fragment.appendChild(wrapper);
    }
    content.insertBefore(fragment, before);
}

// The elements a markup makes, read as the content of `content`.
function ChatFragment(content, markup) {
    var range = document.createRange();
    range.selectNodeContents(content);
    return range.createContextualFragment(markup);
}
