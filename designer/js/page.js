// The page's wiring: its controls, one redraw after a burst of changes
// (the run, the warnings, the drawing, the marks), the status line, saving,
// and the layout and logo kept in this browser between visits.

const $ = (id) => document.getElementById(id);
const ui = {
    layout: $('layout'), gutter: $('gutter'), backdrop: $('backdrop'), caret: $('caret'), editorHint: $('editor-hint'),
    fields: $('fields'), openLayout: $('open-layout'), openLayoutButton: $('open-layout-button'),
    saveLayout: $('save-layout'), logo: $('logo'), logoButton: $('logo-button'), noLogo: $('no-logo'),
    examples: $('examples'), printed: $('printed'), fullSize: $('full-size'), testPrint: $('test-print'),
    save: $('save'), status: $('status'), warnings: $('warnings'),
    convert: $('convert'), convertText: $('convert-text'), convertButton: $('convert-button'),
    logoOffer: $('logo-offer'), logoOfferText: $('logo-offer-text'), logoOfferButton: $('logo-offer-button'),
    examplePanel: $('example-panel'), exampleWarnings: $('example-warnings'),
    exampleValues: $('example-values'), fontNote: $('font-note'), printNote: $('print-note'),
    noPrint: $('no-print'),
    preview: $('preview'), paper: $('paper'), print: $('print'), pageSize: $('page-size'),
};

const state = {
    engine: null, geometry: null, fieldNames: [],
    layoutBytes: null,     // bytes of an opened file, until the text is edited or converted
    layoutName: 'layout.txt',
    logoBytes: null, logoName: '',
    receipt: null,         // Uint8Array of the last run's receipt, or null
    broken: false,         // the receipt is not well-formed XML
    status: null, fontFound: null,
    notoMissing: [],       // [face, RegExp of its characters]: the Noto faces not here
    dirty: false,          // changed since the layout or the receipt was saved
    pending: false, running: false, lastDraw: 0, draws: 0,
};

/* -------------------------------------------------------------- warnings */

// The messages of a run in the list: an item the last run listed too keeps
// its element, so that a keystroke in a layout with hundreds of warnings
// lays out and paints only those that changed.
function showMessages(list) {
    const kept = new Map();   // key -> the items with it, in the list's order
    for (const li of ui.warnings.children) {
        const same = kept.get(li.dataset.key);
        if (same)
            same.push(li);
        else
            kept.set(li.dataset.key, [li]);
    }
    let at = ui.warnings.firstElementChild;
    for (const item of list) {
        const key = [item.stream, item.text, item.detail, item.read, item.line].join('\n');
        const same = kept.get(key);
        const li = same && same.length ? same.shift() : messageItem(item, key);
        if (li !== at)
            ui.warnings.insertBefore(li, at);
        else
            at = at.nextElementSibling;
    }
    for (const left of kept.values())
        for (const li of left)
            li.remove();
}

function messageItem(item, key) {
    const li = document.createElement('li');
    li.dataset.key = key;
    li.className = item.stream;
    const box = item.read ? document.createElement('button') : li;
    const first = document.createElement('span');
    first.className = 'first';
    first.textContent = item.text;
    box.appendChild(first);
    if (item.detail) {
        const second = document.createElement('span');
        second.className = 'detail';
        second.textContent = item.detail;
        box.appendChild(second);
    }
    if (item.read) {
        li.dataset.line = item.line;
        li.dataset.read = item.read;
        box.type = 'button';
        box.title = 'Go to line ' + item.line;
        // Enter and Space go to the line and type nothing there
        onActivate(box, () => goToLine(item.line, item.read));
        li.appendChild(box);
    }
    return li;
}

/* ---------------------------------------------------------- one redraw */

function layoutBytes() {
    return state.layoutBytes || new TextEncoder().encode(ui.layout.value);
}

async function redraw() {
    state.pending = false;
    state.running = true;
    const started = performance.now();
    try {
        await drawAll();
    } catch (e) {
        // a fault of the page in one redraw is said, and stops none after it
        ui.status.className = 'error';
        ui.status.textContent = 'The page failed to draw this receipt: ' + e;
    } finally {
        state.running = false;
    }
    state.lastDraw = performance.now() - started;
    state.draws++;
    keepSession();
    document.dispatchEvent(new CustomEvent('designer-drawn', {detail: {ms: state.lastDraw}}));
    if (state.again) {
        state.again = false;
        scheduleRedraw();
    }
}

// One run and everything drawn from it: the warnings, the receipt, the
// marks, the example values' rows, the status line, the print view.
async function drawAll() {
    drawEditor();
    const result = runTool(layoutBytes(), state.logoBytes);
    state.receipt = result.receipt;
    state.status = result.status;
    const list = readMessages(result.messages);
    showMessages(list);
    const drawn = drawReceipt(result);
    showFont();
    const lineMarks = new Map(), paperMarks = new Map();
    const markPaper = (y, kind) => paperMarks.set(kind + ' ' + y, [y, kind]);
    for (const item of list)
        if (item.read) {
            lineMarks.set(item.line, 'warn');
            markPaper(rowBaseline(item.read), 'warn');
        }
    ui.exampleWarnings.textContent = '';
    if (ui.examples.checked)
        for (const row of measureRows()) {
            if (!row.overlaps)
                continue;
            const read = readForBaseline(row.y);
            markPaper(row.y, 'example');
            if (!lineMarks.has(read))
                lineMarks.set(read, 'example');
            const li = document.createElement('li');
            const button = document.createElement('button');
            button.type = 'button';
            li.dataset.read = read;
            button.textContent = 'Row ' + read + ': with the example values its text runs ' +
                'off the paper or into another column';
            onActivate(button, () => goToLine(read, read));
            li.appendChild(button);
            ui.exampleWarnings.appendChild(li);
        }
    markLines(lineMarks);
    showPaperMarks(paperMarks);
    showStatus(result, list, drawn === 'broken');
    showPrintRefusal();
    if (ui.printed.checked)
        await drawPrint();
    fitPaper();
}

function showStatus(result, list, broken) {
    const ok = result.status === 0;
    state.broken = ok && broken;
    ui.save.disabled = !ok;
    ui.save.classList.toggle('broken', state.broken);
    ui.save.textContent = state.broken ? 'Save broken receipt\u2026' : 'Save receipt';
    const warnings = list.filter((m) => m.stream === 'stderr' && m.text.startsWith('Warn')).length;
    let text;
    if (!ok) {
        text = 'gen_xml ended with status ' + result.status + ': no receipt.';
    } else if (state.broken) {
        const lines = [...new Set(list.filter((m) => m.read).map((m) => m.line))];
        text = 'gen_xml wrote the receipt (' + result.receipt.length + ' bytes), but it is not well-formed XML: ' +
            'no printer or other program will read it. ' +
            (lines.length === 0 ? 'Mend the layout where the warnings say.'
                : lines.length === 1 ? 'Mend line ' + lines[0] + ' of the layout, as its warning says.'
                : 'Mend lines ' + lines.join(', ') + ' of the layout, as their warnings say.');
    } else {
        text = 'gen_xml wrote the receipt (' + result.receipt.length + ' bytes)' +
            (warnings ? ', with ' + warnings + (warnings === 1 ? ' warning.' : ' warnings.') : ', no warnings.');
    }
    if (state.openedNote)
        text += ' ' + state.openedNote;
    ui.status.className = !ok || state.broken ? 'error' : warnings ? 'warn' : 'ok';
    ui.status.textContent = text;
}

// Coalesce a burst of changes into one run; a change during a run asks
// for one more after it.
function scheduleRedraw() {
    if (!state.engine)
        return;
    if (state.running) {
        state.again = true;
        return;
    }
    if (state.pending)
        return;
    state.pending = true;
    setTimeout(redraw, 0);
}

/* ------------------------------------------------------------- files */

function download(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], {type}));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
}

async function openLayout(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const shown = decodeForEditor(bytes);
    offerLayoutConversion(file.name, shown);
    if (shown.refused)
        return;
    state.layoutBytes = bytes;
    state.layoutName = file.name;
    state.dirty = false;   // the layout is the file's, on disk
    ui.layout.value = shown.text.replace(/^\uFEFF/, '').replace(/\r\n?/g, '\n');
    state.openedNote = shown.as === 'UTF-8' || shown.convert ? '' : file.name + ' is ' + shown.as +
        ': gen_xml reads its bytes as they are; once you type, the layout is UTF-8.';
    scheduleRedraw();
}

function useLogo(bytes, name) {
    state.logoBytes = bytes;
    state.logoName = name;
    ui.noLogo.disabled = false;
    ui.noLogo.textContent = 'No logo (' + name + ')';
    scheduleRedraw();
}

async function setLogo(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    useLogo(bytes, file.name);
    await offerLogoConversion(bytes, file.name);
}

/* --------------------------------------- kept in this browser, this computer */

const STORE = 'gen_xml designer';

function toBase64(bytes) {
    let s = '';
    for (let i = 0; i < bytes.length; i += 32768)
        s += String.fromCharCode.apply(null, bytes.subarray(i, i + 32768));
    return btoa(s);
}

function fromBase64(text) {
    return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

// Written a moment after the last change, not at every keystroke.
function keepSession() {
    clearTimeout(state.keepTimer);
    state.keepTimer = setTimeout(() => {
        const kept = {name: state.layoutName, text: ui.layout.value,
                      bytes: state.layoutBytes ? toBase64(state.layoutBytes) : null,
                      logoName: state.logoName, logo: state.logoBytes ? toBase64(state.logoBytes) : null,
                      examples: keptExamples()};
        try {
            localStorage.setItem(STORE, JSON.stringify(kept));
        } catch (e) {
            try {   // too large with the logo: the layout alone
                localStorage.setItem(STORE, JSON.stringify({...kept, logo: null, logoName: ''}));
            } catch (e2) {
                // no storage here: nothing is kept
            }
        }
    }, 300);
}

function restoreSession() {
    let kept = null;
    try {
        kept = JSON.parse(localStorage.getItem(STORE) || 'null');
    } catch (e) {
        kept = null;
    }
    if (!kept || typeof kept.text !== 'string')
        return false;
    ui.layout.value = kept.text;
    restoreExamples(kept.examples);
    state.layoutName = kept.name || 'layout.txt';
    state.layoutBytes = kept.bytes ? fromBase64(kept.bytes) : null;
    if (state.layoutBytes)
        offerLayoutConversion(state.layoutName, decodeForEditor(state.layoutBytes));
    state.openedNote = 'Your last layout' + (kept.logo ? ' and logo' : '') +
        ' came back: the page keeps them in this browser, on this computer only.';
    if (kept.logo) {
        state.logoBytes = fromBase64(kept.logo);
        state.logoName = kept.logoName || 'logo';
        ui.noLogo.disabled = false;
        ui.noLogo.textContent = 'No logo (' + state.logoName + ')';
    }
    return true;
}
