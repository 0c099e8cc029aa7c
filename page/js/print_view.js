// What the page puts in the document for printing (the print styles of
// css/index.css do the rest: no banner, frame or controls, the chat at its
// full length): a heading that says what the view is, which screen readers
// find at the top of the page as well, and, before the engine prints, every
// line of the view (a fill still in progress is finished at once).
var PrintView = (function () {
    'use strict';

    var heading = null;
    var about = null;
    var source = null; // { describe() -> view (ViewTitle), finish() }

    function update() {
        if (heading === null || source === null) return;
        var view = source.describe();
        var heading_text = ViewTitle.heading(view);
        var about_text = ViewTitle.about(view);
        if (heading.textContent !== heading_text) heading.textContent = heading_text;
        if (about.textContent !== about_text) about.textContent = about_text;
    }

    function beforePrint() {
        if (source === null) return;
        source.finish();
        update();
    }

    // Puts the heading at the top of `panel`; `describe` gives the view on
    // show, `finish` puts in every line still to come.
    function wire(panel, describe, finish) {
        source = { describe: describe, finish: finish };
        var header = document.createElement('div');
        header.className = 'view_heading';
        heading = document.createElement('h1');
        heading.id = 'view_heading';
        about = document.createElement('p');
        about.id = 'view_about';
        header.append(heading, about);
        panel.insertBefore(header, panel.firstChild);
        window.addEventListener('beforeprint', beforePrint);
        // Engines that print without the event still ask for print media first.
        if (typeof window.matchMedia === 'function') {
            var media = window.matchMedia('print');
            var listen = function (event) { if (event.matches) beforePrint(); };
            if (typeof media.addEventListener === 'function') media.addEventListener('change', listen);
            else if (typeof media.addListener === 'function') media.addListener(listen);
        }
        update();
    }

    return { wire: wire, update: update };
}());
