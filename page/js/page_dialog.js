// A small dialog over the page, in the page's look: a titled box above a
// dimming layer. While it is open the focus stays inside it (Tab and
// Shift+Tab go round its controls), Esc or a click on the dimming layer
// closes it, and closing gives the focus back to where it was.
var PageDialog = (function () {
    'use strict';

    var open_dialog = null; // the dialog open now (one at a time)

    function focusable(element) {
        return Array.prototype.filter.call(
            element.querySelectorAll('button, select, input, textarea, a[href], [tabindex="0"]'),
            function (e) { return !e.disabled && e.offsetParent !== null; });
    }

    function onKey(event) {
        if (open_dialog === null) return false;
        if (event.key === 'Escape') {
            event.preventDefault();
            open_dialog.close();
            return true;
        }
        if (event.key === 'Tab') {
            var stops = focusable(open_dialog.box);
            if (stops.length === 0) return false;
            var at = stops.indexOf(document.activeElement);
            var to = event.shiftKey ? (at <= 0 ? stops.length - 1 : at - 1) : (at < 0 || at === stops.length - 1 ? 0 : at + 1);
            event.preventDefault();
            stops[to].focus();
            return true;
        }
        // The page's own keys wait until it closes; the dialog's controls
        // still take theirs (their defaults are left alone), and keys with
        // Ctrl or Alt go on to the page and the window.
        return !event.ctrlKey && !event.altKey && !event.metaKey;
    }

    var keys_added = false;

    // A dialog with the given id and title; `body` receives its content.
    // onClose() runs after each close.
    function create(id, title, onClose) {
        if (!keys_added) {
            PageKeys.add(0, onKey);
            keys_added = true;
        }
        var layer = document.createElement('div');
        layer.className = 'page_dialog_layer';
        layer.hidden = true;
        var box = document.createElement('div');
        box.className = 'page_dialog';
        box.id = id;
        box.setAttribute('role', 'dialog');
        box.setAttribute('aria-modal', 'true');
        box.setAttribute('aria-labelledby', id + '_title');
        box.hidden = true;
        var heading = document.createElement('h2');
        heading.id = id + '_title';
        heading.textContent = title;
        var close_button = document.createElement('button');
        close_button.type = 'button';
        close_button.className = 'page_dialog_close';
        close_button.textContent = 'Close';
        var body = document.createElement('div');
        body.className = 'page_dialog_body';
        box.append(heading, body, close_button);
        document.body.append(layer, box);

        var opener = null;
        var dialog = {
            box: box,
            body: body,
            isOpen: function () { return open_dialog === dialog; },
            // Opens it with the focus on `first` (an element inside), or on its first control.
            open: function (first) {
                if (open_dialog !== null && open_dialog !== dialog) open_dialog.close();
                opener = document.activeElement;
                layer.hidden = false;
                box.hidden = false;
                open_dialog = dialog;
                var target = first || focusable(body)[0] || close_button;
                target.focus();
            },
            close: function () {
                if (open_dialog !== dialog) return;
                open_dialog = null;
                layer.hidden = true;
                box.hidden = true;
                var back = opener !== null && opener !== document.body && opener !== document.documentElement &&
                    document.contains(opener) && typeof opener.focus === 'function';
                if (back) opener.focus();
                else if (box.contains(document.activeElement)) document.activeElement.blur();
                opener = null;
                if (onClose) onClose();
            },
        };
        close_button.addEventListener('click', dialog.close);
        layer.addEventListener('click', dialog.close);
        return dialog;
    }

    function current() {
        return open_dialog;
    }

    return { create: create, current: current };
}());
