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

// What the history table yields, worked out once per table: which records
// are rejected and the day of every other one; and, per day when first shown,
// that day's lines with the ids the filters compare.
var chat_cache = null;

function DayOfRecord(record) {
    return new Date(HISTORY_BASE_MS + Number(record.time) * 1000).getUTCDate();
}

function DayLines(cache, entries, indices) {
    var lines = { location: [], player: [], markup: [], plain: true };
    for (var i = 0; i < indices.length; i++) {
        var record = history[indices[i]];
        var entry = entries ? entries[i] : ParseChatEntry(record);
        lines.location.push(IdKey(entry.locationId));
        lines.player.push(IdKey(entry.id));
        var line = ChatLine(entry, record.time, cache.labels);
        lines.markup.push(line.markup);
        if (!line.plain) lines.plain = false;
    }
    return lines;
}

// Reads the whole table once: keeps the rejected texts, the records of every
// day, and the parsed entries of the day asked for, whose lines it builds.
function BuildChatCache(shown_day) {
    var cache = {
        history: history, locations: locations, translation: translation,
        labels: BuildLocationLabels(), rejected: [], days: new Map(), lines: new Map(),
    };
    var shown_entries = [];
    for (var i = 0; history[i] != null; i++) {
        var record = history[i];
        var entry = ParseChatEntry(record);
        if (entry === null) {
            cache.rejected.push(record.message);
            continue;
        }
        var record_day = DayOfRecord(record);
        if (Number.isNaN(record_day)) continue;
        var indices = cache.days.get(record_day);
        if (indices === undefined) cache.days.set(record_day, indices = []);
        indices.push(i);
        if (record_day === shown_day) shown_entries.push(entry);
    }
    if (cache.days.has(shown_day)) {
        cache.lines.set(shown_day, DayLines(cache, shown_entries, cache.days.get(shown_day)));
    }
    return cache;
}

function ChatCacheFor(shown_day) {
    if (chat_cache === null || chat_cache.history !== history) {
        chat_cache = BuildChatCache(shown_day);
    } else if (chat_cache.locations !== locations || chat_cache.translation !== translation) {
        chat_cache.locations = locations;
        chat_cache.translation = translation;
        chat_cache.labels = BuildLocationLabels();
        chat_cache.lines.clear();
    }
    return chat_cache;
}

function ShowHistory(day, location, player) {
    var content = chat_bar.getContentElement();
    content.textContent = '';
    var search = SearchNarrowing(location, player);
    ShowDayLineCount(day, location, player);
    if (history === null || history === undefined) return;

    var shown_day = Number(day);
    var cache = ChatCacheFor(shown_day);
    for (var r = 0; r < cache.rejected.length; r++) console.log(cache.rejected[r]);

    var lines = cache.lines.get(shown_day);
    if (lines === undefined && cache.days.has(shown_day)) {
        lines = DayLines(cache, null, cache.days.get(shown_day));
        cache.lines.set(shown_day, lines);
    }
    if (lines !== undefined) {
        var location_on = Number(player_location) > 0;
        var player_on = Number(player_player) > 0;
        var location_key = IdKey(location);
        var player_key = IdKey(player);
        var records = cache.days.get(shown_day);
        var shown = [];
        for (var i = 0; i < lines.markup.length; i++) {
            if (location_on && (location_key === null || lines.location[i] !== location_key)) continue;
            if (player_on && (player_key === null || lines.player[i] !== player_key)) continue;
            if (search !== null && !search.matches(records[i])) continue;
            shown.push(search !== null ? search.mark(lines.markup[i]) : lines.markup[i]);
        }
        InsertChatLines(content, shown, lines.plain);
    }
    console.log(cache.rejected.length);
}

// Fills the emptied content element with one wrapper div per line markup,
// in one insertion. Lines of plain texts are read as one piece of markup;
// otherwise each wrapper reads its own line, off the document.
function InsertChatLines(content, markups, plain) {
    if (markups.length === 0) return;
    if (plain) {
        content.innerHTML = '<div class="chat_message">' + markups.join('</div><div class="chat_message">') + '</div>';
        return;
    }
    var fragment = document.createDocumentFragment();
    for (var i = 0; i < markups.length; i++) {
        var wrapper = document.createElement('div');
        wrapper.className = 'chat_message';
        wrapper.innerHTML = markups[i];
        fragment.appendChild(wrapper);
    }
    content.appendChild(fragment);
}
