// The keyboard beyond the editor's own keys: the preview a TAB stop of its
// own while it scrolls, so that its keys scroll it; the field names one TAB
// stop, the arrow keys moving among them; F8 and Shift+F8 to the next and
// the previous warned line.

const FIELD_KEYS = {ArrowDown: 1, ArrowRight: 1, ArrowUp: -1, ArrowLeft: -1, Home: -Infinity, End: Infinity};

// The preview takes focus only while there is something to scroll (a pane
// that shows everything would be a stop that does nothing). Called when the
// pane or what it shows changes size, once the page is laid out.
function updatePreviewStop() {
    const p = ui.preview;
    const scrolls = p.scrollHeight > p.clientHeight + 1 || p.scrollWidth > p.clientWidth + 1;
    if (scrolls && p.tabIndex !== 0)
        p.tabIndex = 0;
    else if (!scrolls && p.hasAttribute('tabindex'))
        p.removeAttribute('tabindex');
}

// The field names: the one that was used last is the list's TAB stop.
function moveInFieldList(e) {
    const step = FIELD_KEYS[e.key];
    if (step === undefined || e.altKey || e.ctrlKey || e.metaKey)
        return;
    const buttons = [...ui.fields.querySelectorAll('button')];
    const i = buttons.indexOf(document.activeElement);
    if (i < 0)
        return;
    e.preventDefault();
    const j = Math.min(buttons.length - 1, Math.max(0, i + step));
    buttons[i].tabIndex = -1;
    buttons[j].tabIndex = 0;
    buttons[j].focus();
}

// The caret to the start of the next (or previous) warned line after the
// caret's, round the end of the layout, with its row in view.
function goToWarning(step) {
    const lines = [...editor.marks.keys()].sort((a, b) => a - b);
    if (!lines.length)
        return;
    const here = caretLine();
    const line = step > 0 ? lines.find((n) => n > here) || lines[0]
        : [...lines].reverse().find((n) => n < here) || lines[lines.length - 1];
    showRowOf(selectLine(line, true));
}

function wireKeys() {
    const resized = new ResizeObserver(updatePreviewStop);
    for (const el of [ui.preview, ui.paper, ui.print])
        resized.observe(el);
    ui.fields.addEventListener('keydown', moveInFieldList);
    document.addEventListener('keydown', (e) => {
        if (e.key === 'F8' && !e.altKey && !e.ctrlKey && !e.metaKey) {
            e.preventDefault();
            goToWarning(e.shiftKey ? -1 : 1);
        }
    });
}
