// The page's state, the window load handler, the load chain of the three
// tables and the chat of the chosen day with its two filters. The work
// itself is done by the modules loaded before this script (ChatRecord,
// DayIndex, DayLines, ChatRenderer, ChatSearch, ChatCounts, ViewState and
// the controls); this script holds the page's globals and wires the rest.

// `let`, not `var`: window.history already exists and cannot be assigned, so a
// `var history` would silently stay the browser's history object.
let history = null;    // the history table (array of { id, time, message })
var locations = null;  // the location table (array of place, cabin and lifeboat records)
var chat_bar = null;   // the SimpleBar instance of the chat area
var day = 12;          // the chosen day of month: the number 12 at start, the button's data-day text after a click
var player_location = 0; // the location filter's value, "0" (or 0) for none
var player_player = 0;   // the player filter's value, "0" (or 0) for none

var chat_view = null;  // the chat area's renderer (ChatRenderer)
var line_count = null; // the lines of the view on show, as the count beside the filters gives them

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
    // The lines' colours, read when the legible colours' rules are first
    // needed, and then ruled at once.
    LegibleColours.prepare(function () { return ChatRecord.lineStyles(table); });
    ShowHistory(day, player_location, player_player);
    ArchivePanel.refresh();
    ChatSearch.buildSoon(ChatDayIndex(), function () {
        var state = ViewState.current();
        ShowLineCount(state.day, ChatFilters(state));
        // The index has read every entry: the archive's figures can be readied.
        ArchiveFigures.prepareSoon(ChatDayIndex());
    });
}

window.onload = function () {
    SendRequest('json/translate.json', TranslateHandler);
    chat_bar = new SimpleBar(document.getElementById('history_chat'));
    chat_view = ChatRenderer.create(chat_bar, ChatSkip.create('#history_chat .simplebar-content > .chat_message'), UpdateChatBusy);
    document.getElementById('day_buttons').addEventListener('click', function (event) {
        var button = event.target;
        if (!button.classList || !button.classList.contains('deck_button')) return;
        day = button.getAttribute('data-day');
        ViewState.change({ day: day });
    });
    document.getElementById('location').addEventListener('change', function () {
        player_location = this.value;
        ViewState.change({ location: player_location });
    });
    document.getElementById('player').addEventListener('change', function () {
        player_player = this.value;
        ViewState.change({ player: player_player });
    });
    ErrorHandlerRegister();
    SearchField.wire(document.getElementById('search'), { beforeClear: KeepChatPlace, onEnter: EnterInSearch });
    DayButtons.wire(document.getElementById('day_buttons'));
    ChatCursor.wire(chat_view, document.getElementById('history_chat'));
    ChatNote.wire(document.getElementById('history_chat'));
    ViewChips.wire(document.querySelector('.register_table'));
    OpenLine.wire(LoadedDayIndex, ChatNarrowed);
    QueryChips.wire();
    ResultsList.wire(document.getElementById('history_chat'), document.getElementById('search').parentNode, LoadedDayIndex);
    LineAddress.wire(LoadedDayIndex);
    // Before FollowViewState: a step's places are read while the chat still shows it.
    ViewHistory.register('chat', { save: ChatCursor.topAnchor, restore: ChatCursor.keepNext });
    ViewHistory.wire(document.querySelector('label[for="search"]').parentNode);
    ArchivePanel.wire(document.querySelector('.players_list'), {
        views: { overview: OverviewView, speaker: SpeakerView, place: PlaceView },
        selection: ArchiveSelection,
        openLine: function (record, options) { OpenLine.openIndex(record, options); },
    });
    SpeakerNames.wire(document.getElementById('history_chat'), chat_view,
        function () { return Array.isArray(history) ? ChatDayIndex() : null; }, ArchivePanel.openSpeaker);
    ViewState.subscribe(FollowViewState);
    WireReading();
};

// The day index once the history table is in, else null.
function LoadedDayIndex() {
    return Array.isArray(history) ? ChatDayIndex() : null;
}

// Enter in the search field on a command: a line's address ("#23417")
// opens that line in its day, a time ("@20:15", "@15 20:15") the first line
// at or after it.
function EnterInSearch(text) {
    var command = ChatQuery.parse(text).command;
    if (command === null || LoadedDayIndex() === null) return false;
    if (command.address !== undefined) {
        if (!OpenLine.open(command.address, { clearQuery: true })) ChatNote.show('No line #' + command.address + ' in the archive.');
        return true;
    }
    var go_day = command.goTo.day === null ? ViewState.current().day : command.goTo.day;
    if (!OpenLine.openAt(go_day, command.goTo.at, { clearQuery: true })) {
        ChatNote.show('No line of ' + go_day + ' Nov. at ' + QueryChips.clockText(command.goTo.at) + ' or later.');
    }
    return true;
}

// Esc in the search field: the line at the top of the chat stays in view.
function KeepChatPlace() {
    ChatCursor.keepNext(ChatCursor.topAnchor());
}

// The reader's tools around the chat: the look (layout, text size,
// colours), the row of controls under the chat, the keys' list, the print
// heading, saving the view, and the note that offers the place last read.
function WireReading() {
    var panel = document.querySelector('.players_list');
    var chat_area = document.getElementById('history_chat');
    chat_bar.getScrollElement().setAttribute('aria-label', 'Chat');
    Appearance.wire(document.getElementById('day_buttons'));
    KeyHelp.wire();
    ReaderTools.build(chat_area, {
        print: function () { window.print(); },
        save: ViewExport.open,
        kept: KeptLines.open,
        keys: KeyHelp.open,
    });
    KeptLines.wire(function () { return Array.isArray(history) ? ChatDayIndex() : null; }, ReaderTools.say, ReaderTools.countKept);
    PrintView.wire(panel, CurrentView, function () {
        if (ResultsList.shown()) ResultsList.finish();
        else chat_view.finish();
    });
    ViewState.subscribe(function () { PrintView.update(); });
    ViewExport.wire({
        describe: CurrentView,
        groups: CurrentViewGroups,
        colours: function () { return Appearance.colours(ViewState.current()); },
    }, ReaderTools.say);
    PlaceMemory.wire({
        index: function () { return Array.isArray(history) ? ChatDayIndex() : null; },
        scroller: chat_bar.getScrollElement(),
        busy: function () { return chat_view.filling() || !Array.isArray(history); },
        known: function (kind, id) {
            return id === '0' || document.querySelector('#' + kind + ' option[value="' + id + '"]') !== null;
        },
    }, ReaderTools.noteElement());
}

// The view on show, as ViewTitle reads it: the chosen day, or all days while
// the list of all ten days' hits stands in the chat's place.
function CurrentView() {
    var state = ViewState.current();
    var all_days = ResultsList.shown();
    var place = '';
    if (state.location !== '0') place = SelectedText('location');
    else if (state.scene !== undefined && state.scene !== '0') place = ChatRecord.visibleText(OpenLine.placeLabel(state.scene));
    return {
        day: all_days ? null : Number(state.day),
        place: place,
        speaker: state.player === '0' ? '' : SelectedText('player'),
        query: ChatSearch.foldQuery(NarrowingQuery()) === '' ? '' : NarrowingQuery(),
        count: all_days ? ResultsList.count() : line_count,
    };
}

function SelectedText(id) {
    var select = document.getElementById(id);
    return select !== null && select.selectedIndex >= 0 ? select.options[select.selectedIndex].text : '';
}

// Every line of the view on show, as the chat or the list shows them, in
// groups: [{ day (null for the chosen day's chat), count, markups }]; the
// list of all ten days gives a group per day with its hits (the lines it
// shows around them for context stay out).
function CurrentViewGroups() {
    if (!Array.isArray(history)) return [];
    if (ResultsList.shown()) {
        var groups = [];
        ResultsList.items().forEach(function (item) {
            if (item.kind === 'day') groups.push({ day: item.day, markups: [] });
            else if (item.kind === 'hit') groups[groups.length - 1].markups.push(item.markup);
        });
        groups.forEach(function (group) { group.count = group.markups.length; });
        return groups;
    }
    var state = ViewState.current();
    var filters = ChatFilters(state);
    var index = ChatDayIndex();
    var markups = DayLines.source(index, state.day, filters.location, filters.player, ChatSearchOf(index, filters))(Infinity).markups;
    return [{ day: null, count: markups.length, markups: markups }];
}

// What the search does to the chat on show: null when there is none; it
// narrows the day and marks, or only marks while a line is opened in its day.
function ChatSearchOf(index, filters) {
    var search = ChatSearch.narrowing(index, ViewState.current().query, filters.location, filters.player);
    if (search !== null && OpenLine.openedIndex(ViewState.current()) >= 0) {
        search = { matches: function () { return true; }, mark: search.mark, counts: search.counts };
    }
    return search;
}

// What the archive's views count: the lines the chat's filters and search
// leave, over all days; null until the history table is in.
function ArchiveSelection() {
    if (!Array.isArray(history)) return null;
    var state = ViewState.current();
    var filters = ChatFilters(state);
    return { index: ChatDayIndex(), location: filters.location, player: filters.player, query: NarrowingQuery() };
}

// Every choice of the reader, from a control or a key, comes through the
// view state: the globals and the filters' selects follow it, and the chat
// is drawn again for what it names.
function FollowViewState(state, previous, named) {
    // The global keeps the text form a day button's click gives it.
    if (named.day && String(day) !== String(state.day)) day = String(state.day);
    if (named.location) {
        if (String(player_location) !== state.location) player_location = state.location;
        FollowSelect('location', state.location);
    }
    if (named.player) {
        if (String(player_player) !== state.player) player_player = state.player;
        FollowSelect('player', state.player);
    }
    if (named.day || named.location || named.player || named.query || named.line || named.scene) {
        ShowHistory(day, player_location, player_player);
    } else if (named.results) {
        var filters = ChatFilters(state);
        ShowResults(Array.isArray(history)
            ? ChatSearch.narrowing(ChatDayIndex(), ViewState.current().query, filters.location, filters.player) : null, filters);
    }
}

function FollowSelect(id, value) {
    var select = document.getElementById(id);
    if (select !== null && select.value !== value) select.value = value;
}

// Two-digit text of a number from 0 to 59.
function pad(number) {
    return ChatRecord.pad(number);
}

// The day index of the tables as they stand.
function ChatDayIndex() {
    return DayIndex.current(history, locations, translation);
}

// The two filters of a drawing, from what it is given: each is on when its
// flag says so, and then keeps the given value (an id text or number). With
// no place chosen, a scene opened from a line (`scene`, "0" or undefined for
// none) narrows to that line's place.
function DrawingFilters(location_on, location, player_on, player, scene) {
    return {
        location: location_on ? DayIndex.filter(true, location)
            : DayIndex.filter(scene !== undefined && scene !== '0', scene),
        player: DayIndex.filter(player_on, player),
    };
}

// The filters of a view state: each is on while its value, read as a
// number, is above 0.
function ChatFilters(state) {
    return DrawingFilters(Number(state.location) > 0, state.location, Number(state.player) > 0, state.player, state.scene);
}

// The query that narrows the chat: none while a line is opened in its day.
function NarrowingQuery() {
    var state = ViewState.current();
    return state.line ? '' : state.query;
}

// Whether the chat on show is narrowed by a filter, a scene or the search.
function ChatNarrowed() {
    var filters = ChatFilters(ViewState.current());
    return filters.location !== null || filters.player !== null || ChatSearch.foldQuery(NarrowingQuery()) !== '';
}

// The count beside the filters. Until the search's index is built (seconds
// after start), a day without a search is counted from its own entries, in
// the task that puts its first screen in, so that the count shows with it
// (reading a whole day's entries takes 20 to 90 ms in WebKitGTK, once per
// day until the index is built: bench/README.md, "The line count").
function ShowLineCount(shown_day, filters) {
    if (!Array.isArray(history)) {
        line_count = null;
        ChatCounts.showLines(null);
        return;
    }
    var index = ChatDayIndex();
    var query = NarrowingQuery();
    var count = ChatSearch.dayCount(index, Number(shown_day), filters.location, filters.player, query);
    if (count === null && (ChatSearch.foldQuery(query) === '' ||
            ChatSearch.narrowing(index, query, filters.location, filters.player) === null)) {
        var counted = DayIndex.countOf(index, Number(shown_day), filters.location, filters.player);
        count = { shown: counted.shown, of_day: counted.of_day, narrowed: filters.location !== null || filters.player !== null };
    }
    line_count = count === null ? null : count.shown;
    ChatCounts.showLines(count);
}

// The list of all ten days' hits follows the query and the filters while
// the reader has it shown.
function ShowResults(search, filters) {
    var key = ViewState.current().query + '\u0000' + (filters.location !== null ? filters.location.key : '') + '\u0000' +
        (filters.player !== null ? filters.player.key : '');
    ResultsList.follow(search, key, filters.location !== null || filters.player !== null);
}

// The chat of `day` under the two filters. Whether each filter is on is
// read from its page global, once, here; the values it keeps are the ones
// given (the callers pass the same globals).
function ShowHistory(day, location, player) {
    var loaded = history !== null && history !== undefined;
    var filters = DrawingFilters(Number(player_location) > 0, location, Number(player_player) > 0, player, ViewState.current().scene);
    var search = null;
    if (Array.isArray(history)) search = ChatSearch.narrowing(ChatDayIndex(), ViewState.current().query, filters.location, filters.player);
    ChatCounts.showMatches(search === null ? null : search.counts);
    ShowLineCount(day, filters);
    ShowResults(search, filters);
    if (!loaded) {
        chat_view.showLines([]);
        return;
    }
    var index = ChatDayIndex();
    DayIndex.whenScanned(index, ReportRejected);
    ChatNote.clear();
    var opened = OpenLine.openedIndex(ViewState.current());
    // An opened line's day shows whole: the search marks, and does not narrow.
    search = ChatSearchOf(index, filters);
    var place = ChatCursor.placeFor(opened);
    if (place === null) {
        chat_view.show(DayLines.source(index, Number(day), filters.location, filters.player, search));
    } else {
        chat_view.showAround(DayLines.around(index, Number(day), place.record, filters.location, filters.player, search), place);
    }
    ChatCursor.drawn(place);
    if (search !== null && opened < 0 && !search.counts.by_day[Number(day)]) {
        var query = ViewState.current().query.replace(/\s+/g, ' ').trim();
        if (query.length > 60) query = query.slice(0, 59) + '\u2026';
        ChatNote.show('No line of ' + Number(day) + ' Nov. matches "' + query + '"' +
            (filters.location !== null || filters.player !== null ? ' with these filters.' : '.'));
    }
}

// A drawing's console report: each rejected entry's stored text, then their
// number.
function ReportRejected(rejected) {
    for (var r = 0; r < rejected.length; r++) console.log(rejected[r]);
    console.log(rejected.length);
    UpdateChatBusy();
}

// The chat area is busy until its lines are all in and the drawing's
// console report is written.
function UpdateChatBusy() {
    var area = document.getElementById('history_chat');
    var index = Array.isArray(history) ? DayIndex.current(history, locations, translation) : null;
    if (chat_view.filling() || DayIndex.waiting(index) > 0) area.setAttribute('aria-busy', 'true');
    else area.removeAttribute('aria-busy');
}
