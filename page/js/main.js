// The message box, the request function and the reading of the translation
// table. Loaded before js/history.js; both share one global scope.

var translation = null;   // the translation table, once json/translate.json has loaded
var critical_message = 0; // 1 once a message has been made impossible to close

// Shown when a table fails to load and the translation table has no text for it.
var REQUEST_ERROR_FALLBACK = 'Request error.';

// Sends a GET for url; handler runs with the request as `this` once it has
// ended: with a response of any status, or with none at all (transport
// failure, abort, time-out), in which case the status reads 0.
function SendRequest(url, handler) {
    var request = new XMLHttpRequest();
    request.onload = handler;
    request.onerror = handler;
    request.onabort = handler;
    request.ontimeout = handler;
    request.open('GET', url, true);
    request.send();
}

// The parsed JSON of a finished request, or undefined when it brought no
// good response: a status other than 200, no text, or text that is no JSON.
function ParseResponse(request) {
    if (request.status != 200 || request.responseText == null) return undefined;
    try {
        return JSON.parse(request.responseText);
    } catch (error) {
        return undefined;
    }
}

// The translation table's text under key, or fallback when the table has not
// loaded or holds no text there.
function Translate(key, fallback) {
    if (translation !== null && typeof translation[key] === 'string') return translation[key];
    return fallback;
}

function InitTranslate(data) {
    var table = ParseResponse(data);
    if (table !== null && typeof table === 'object' && !Array.isArray(table)) {
        translation = table;
    } else {
        ShowMessage('Ошибка загрузки перевода страницы.<br>Error loading page translation.');
    }
}

function TranslateHandler() {
    InitTranslate(this);
    SendRequest('json/locations.json', LocationsHandler);
}

function ShowRequestError() {
    ShowMessage(Translate('REQUEST_ERROR', REQUEST_ERROR_FALLBACK));
}

function ShowMessage(text) {
    document.getElementById('error_text').innerHTML = text;
    document.getElementById('error').style.display = 'block';
    document.getElementById('error_close').style.display = 'block';
}

function ShowCriticalMessage(text) {
    ShowMessage(text);
    critical_message = 1;
}

function CloseMessage() {
    document.getElementById('error').style.display = 'none';
    document.getElementById('error_close').style.display = 'none';
}

function ErrorHandlerRegister() {
    document.getElementById('error_close').onclick = function () {
        if (critical_message) return;
        CloseMessage();
    };
}
