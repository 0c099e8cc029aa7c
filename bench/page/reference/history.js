// Reference for the benchmark: the chat display written the straightforward
// way: every run re-parses every stored text and appends each line to the
// live chat area.
let history = null;
var locations = null;
var chat_bar = null;
var day = 12;
var player_location = 0;
var player_player = 0;

function LocationsHandler() {
    if (this.status == 200 && this.responseText != null) {
        locations = JSON.parse(this.responseText);
        SendRequest('json/history.json', HistoryHandler);
    } else {
        ShowMessage(translation['REQUEST_ERROR']);
    }
}

function HistoryHandler() {
    if (this.status == 200 && this.responseText != null) {
        history = JSON.parse(this.responseText);
        ShowHistory(day, player_location, player_player);
    } else {
        ShowMessage(translation['REQUEST_ERROR']);
    }
}

window.onload = function () {
    SendRequest('json/translate.json', TranslateHandler);
    chat_bar = new SimpleBar(document.getElementById('history_chat'));
    document.getElementById('day_buttons').addEventListener('click', function (event) {
        if (event.target.classList.contains('deck_button')) {
            day = event.target.getAttribute('data-day');
            ShowHistory(day, player_location, player_player);
        }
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
};

function pad(number) {
    return ('0' + number).slice(-2);
}

function ShowHistory(day, location, player) {
    var content = chat_bar.getContentElement();
    content.innerHTML = '';
    if (history == null) return;
    var bad_messages = 0;
    for (var i = 0; history[i]; i++) {
        var text = history[i].message.replace(/\n/g, '').replace(/\\/g, '\\\\');
        var entry;
        try {
            entry = JSON.parse(text);
        } catch (error) {
            console.log(history[i].message);
            bad_messages++;
            continue;
        }
        var instant = new Date(Date.parse('1970-01-12T10:00:00.000+00:00') + Number(history[i].time) * 1000);
        if (instant.getUTCDate() != day) continue;
        if (Number(player_location) > 0 && entry.locationId != location) continue;
        if (Number(player_player) > 0 && entry.id != player) continue;
        var action = entry.message.indexOf('/me ');
        var label;
        for (var j = 0; j < locations.length; j++) {
            if (locations[j].id == entry.locationId) label = translation[locations[j].name];
        }
        var clock = pad(instant.getUTCHours()) + ':' + pad(instant.getUTCMinutes()) + ':' + pad(instant.getUTCSeconds());
        var markup = '<div class="chat_message" style="color: ' + entry.color + ';">(' + label + ', ' + clock + ') ' +
            '<span class="chat_name">' + entry.name + '</span>' +
            (action >= 0 ? ' ' + entry.message.substring(action + 4) : ': ' + entry.message) + '</div><br>';
        var line = document.createElement('div');
        line.className = 'chat_message';
        line.innerHTML = markup;
        content.appendChild(line);
    }
    console.log(bad_messages);
}
