// Reference for the benchmark: the page's start-up, request function and
// message box written the straightforward way, step for step.
var translation = null;
var critical_message = 0;

function SendRequest(url, handler) {
    var request = new XMLHttpRequest();
    request.onload = handler;
    request.open('GET', url, true);
    request.send();
}

function InitTranslate(data) {
    if (data.status == 200 && data.responseText != null) {
        translation = JSON.parse(data.responseText);
    } else {
        ShowMessage('Ошибка загрузки перевода страницы.<br>Error loading page translation.');
    }
}

function TranslateHandler() {
    InitTranslate(this);
    SendRequest('json/locations.json', LocationsHandler);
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
