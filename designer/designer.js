// gen_xml designer: the console tool, run in the page, with a live drawing
// of the receipt it writes.
//
// Page and engine. The engine is gen_xml itself (its own sources, compiled
// with Emscripten); the page never decides what a receipt holds. Every run
// is a run of the command line
//
//     cd /work && gen_xml -- /out/receipt.svg NAME [/in/logo]
//
// on Emscripten's in-memory file system:
//   in:  /work/NAME   the layout's bytes (a file as opened, or the editor's
//                     text in UTF-8 once typed in); NAME is the opened file's
//                     name, or layout.txt, so that the warnings' second lines
//                     name the layout as the shop knows it;
//        /in/logo     the logo's bytes, only when a logo was given;
//        /out/receipt.svg removed before each run: the tool never overwrites.
//   out: /out/receipt.svg the receipt, byte for byte what the tool writes;
//                     it is what "Save receipt" downloads;
//        standard output and standard error, one line per print/printErr
//        call, in the tool's order;
//        the exit status, callMain's return value (0: receipt written).
// A row's warning is two lines on standard error:
//     Warn line READ TEXT!                 READ: the read's number, 1 up
//     LAYOUT:LINE[:COLUMN]: WHAT TO DO     LINE: the layout file's own line
// ("Warn line READ too long!" stands alone); other warnings ("Warn layout
// is UTF-16, not UTF-8!", "Warn logo is not ...") name no row. The page
// lists these lines as they are and marks the rows they name.
// The paper's geometry (its width, where a read's row stands) comes from
// the engine too: geometry_*() below return the writer's own constants.
//
// What the page adds of its own: the drawing (in a font of Arial's
// widths, and for the scripts Arial lacks in the Noto Sans the widths are
// measured in), example values in place of the field names with the rows they
// would push off the paper or into another column (measured on the drawing),
// and the view as a 203-dpi black-and-white thermal printer makes it.

'use strict';

/* ------------------------------------------------------------- the page */

const $ = (id) => document.getElementById(id);
const ui = {
    layout: $('layout'), gutter: $('gutter'), backdrop: $('backdrop'),
    openLayout: $('open-layout'), saveLayout: $('save-layout'),
    logo: $('logo'), noLogo: $('no-logo'), examples: $('examples'), printed: $('printed'),
    save: $('save'), status: $('status'), warnings: $('warnings'),
    examplePanel: $('example-panel'), exampleWarnings: $('example-warnings'),
    exampleValues: $('example-values'), fontNote: $('font-note'),
    preview: $('preview'), paper: $('paper'), print: $('print'),
};

const SVG_NS = 'http://www.w3.org/2000/svg';
const FONT = 'GenXml Arial';   // @font-face in the page and in the frame
const FONT_SOURCES = [['Arial', ['Arial', 'ArialMT']],
                      ['Liberation Sans', ['Liberation Sans', 'LiberationSans-Regular', 'LiberationSans']],
                      ['Arimo', ['Arimo', 'Arimo-Regular', 'Arimo Regular']]];
// The scripts Arial lacks, measured in Noto Sans (tools/font_widths.py):
// the same family, face by face for each script's blocks, after Arial's.
const NOTO_SCRIPTS = [
    ['Arabic', 'U+0600-06FF,U+0750-077F,U+08A0-08FF,U+FB50-FDFF,U+FE70-FEFF'],
    ['Thai', 'U+0E00-0E7F'], ['Lao', 'U+0E80-0EFF'], ['Khmer', 'U+1780-17FF,U+19E0-19FF'],
    ['Myanmar', 'U+1000-109F'], ['Devanagari', 'U+0900-097F'], ['Bengali', 'U+0980-09FF'],
    ['Gurmukhi', 'U+0A00-0A7F'], ['Gujarati', 'U+0A80-0AFF'], ['Tamil', 'U+0B80-0BFF'],
    ['Telugu', 'U+0C00-0C7F'], ['Kannada', 'U+0C80-0CFF'], ['Malayalam', 'U+0D00-0D7F'],
    ['Sinhala', 'U+0D80-0DFF'], ['Georgian', 'U+10A0-10FF,U+1C90-1CBF,U+2D00-2D2F'],
    ['Armenian', 'U+0530-058F'], ['Ethiopic', 'U+1200-139F,U+2D80-2DDF'],
];
const notoSources = (script) => 'local("Noto Sans ' + script + '"),local("NotoSans' + script + '-Regular")';

// What a field is replaced with in "Show example values": realistic and
// editable. The date and time in each field's own order of day, month and
// year; amounts with their sign.
const EXAMPLE_VALUES = {
    charge_time_stamp: '2026-12-12 21:19:05',
    charge_time_dmyy_hms: '12.12.2026 21:19:05',
    charge_time_yymd_hms: '2026.12.12 21:19:05',
    charge_time_dmyy: '12.12.2026',
    charge_time_yymd: '2026.12.12',
    charge_time_hms: '21:19:05',
    charge_value_sign: '-4.30 EUR',
    charge_value: '4.30',
    charge_sign: '-',
    logged_user_name_login: 'Maria Schneider (mschneider)',
    logged_user_name: 'Maria Schneider',
    logged_user_login: 'mschneider',
    logged_user_oldcredit: '25.00 EUR',
    cfg_hostname: 'till-2.cornershop.local',
    logged_user_currentcredit: '20.70 EUR',
    servercfg_receipt_text: 'Thank you for your visit',
    receipt_id: '000417',
};

const state = {
    engine: null,
    geometry: null,
    layoutBytes: null,     // bytes of an opened file, until the text is edited
    layoutName: 'layout.txt',
    logoBytes: null,
    logoName: '',
    receipt: null,         // Uint8Array of the last run's receipt, or null
    status: null,
    messages: [],          // {stream, text}
    rows: [],              // read number -> {line, kind} of marked rows
    fontFound: null,
    notoMissing: [],       // [script, RegExp of its characters] without its Noto Sans here
    pending: false,
    lastDraw: 0,
    draws: 0,
};

/* ------------------------------------------------------------ the engine */

// Start the engine once; it stays alive between runs (the tool sets up its
// state at the start of every run).
function startEngine() {
    const lines = [];
    const wasm = Uint8Array.from(atob(GEN_XML_WASM), (c) => c.charCodeAt(0));
    return GenXmlEngine({
        wasmBinary: wasm,
        thisProgram: 'gen_xml',
        noInitialRun: true,
        print: (text) => lines.push({stream: 'stdout', text}),
        printErr: (text) => lines.push({stream: 'stderr', text}),
    }).then((engine) => {
        for (const dir of ['/work', '/in', '/out'])
            engine.FS.mkdir(dir);
        engine.FS.chdir('/work');
        state.engine = engine;
        state.engineLines = lines;
        state.geometry = {
            width: engine._geometry_paper_width(),
            firstBaseline: engine._geometry_first_baseline(),
            logoShift: engine._geometry_logo_shift(),
            pitch: engine._geometry_row_pitch(),
            fontSize: engine._geometry_font_size(),
        };
    });
}

function removeFile(fs, path) {
    if (fs.analyzePath(path).exists)
        fs.unlink(path);
}

// One run of the tool: bytes in, receipt, messages and status out.
function runTool(layoutBytes, logoBytes) {
    const engine = state.engine;
    const fs = engine.FS;
    removeFile(fs, '/out/receipt.svg');
    removeFile(fs, '/in/logo');
    for (const name of fs.readdir('/work'))
        if (name !== '.' && name !== '..')
            fs.unlink('/work/' + name);
    state.runName = state.layoutName || 'layout.txt';
    fs.writeFile('/work/' + state.runName, layoutBytes);
    const args = ['--', '/out/receipt.svg', state.runName];
    if (logoBytes) {
        fs.writeFile('/in/logo', logoBytes);
        args.push('/in/logo');
    }
    state.engineLines.length = 0;
    let status;
    try {
        status = engine.callMain(args);
    } catch (e) {
        return {status: -1, receipt: null, messages: [{stream: 'stderr', text: 'The engine failed: ' + e}]};
    }
    const receipt = fs.analyzePath('/out/receipt.svg').exists ? fs.readFile('/out/receipt.svg') : null;
    return {status, receipt, messages: state.engineLines.slice()};
}

/* -------------------------------------------------------------- messages */

const WARN_ROW = /^Warn line (\d+) (.*)!$/;
const PLACE = /^(.*?):(\d+)(?::(\d+))?: (.*)$/;

// Pair each row warning with its second line; other lines stand alone.
function readMessages(messages) {
    const list = [];
    for (let i = 0; i < messages.length; i++) {
        const m = messages[i];
        const item = {stream: m.stream, text: m.text, detail: null, read: 0, line: 0};
        const warn = m.stream === 'stderr' && WARN_ROW.exec(m.text);
        if (warn) {
            item.read = Number(warn[1]);
            item.line = item.read;   // the same unless a line was cut into reads
            const next = messages[i + 1];
            const place = next && next.stream === 'stderr' && !next.text.startsWith('Warn ') &&
                PLACE.exec(next.text);
            if (place && place[1] === state.runName) {
                item.detail = next.text;
                item.line = Number(place[2]);
                i++;
            }
        }
        list.push(item);
    }
    return list;
}

function showMessages(list) {
    ui.warnings.textContent = '';
    for (const item of list) {
        const li = document.createElement('li');
        li.className = item.stream;
        const first = document.createElement('span');
        first.className = 'first';
        first.textContent = item.text;
        li.appendChild(first);
        if (item.detail) {
            const second = document.createElement('span');
            second.className = 'detail';
            second.textContent = item.detail;
            li.appendChild(second);
        }
        if (item.read) {
            li.dataset.line = item.line;
            li.dataset.read = item.read;
            li.tabIndex = 0;
            li.title = 'Go to line ' + item.line;
            const go = () => goToLine(item.line, item.read);
            li.addEventListener('click', go);
            li.addEventListener('keydown', (e) => { if (e.key === 'Enter') go(); });
        }
        ui.warnings.appendChild(li);
    }
}

/* ---------------------------------------------------------------- editor */

function editorLines() {
    return ui.layout.value.split('\n');
}

// The backdrop behind the (transparent) text: TABs shaded, marked lines
// coloured; the gutter: line numbers.
function drawEditor() {
    const lines = editorLines();
    const marks = state.lineMarks || new Map();
    const back = document.createDocumentFragment();
    let numbers = '';
    lines.forEach((line, i) => {
        const div = document.createElement('div');
        const mark = marks.get(i + 1);
        if (mark)
            div.className = 'mark-' + mark;
        const parts = line.split('\t');
        parts.forEach((part, j) => {
            if (j > 0) {
                const tab = document.createElement('span');
                tab.className = 'tab';
                tab.textContent = '\t';
                div.appendChild(tab);
            }
            if (part)
                div.appendChild(document.createTextNode(part));
        });
        div.appendChild(document.createTextNode('\n'));
        back.appendChild(div);
        numbers += (i + 1) + '\n';
    });
    ui.backdrop.textContent = '';
    ui.backdrop.appendChild(back);
    ui.gutter.textContent = numbers;
    syncScroll();
}

function syncScroll() {
    ui.backdrop.scrollTop = ui.layout.scrollTop;
    ui.backdrop.scrollLeft = ui.layout.scrollLeft;
    ui.gutter.scrollTop = ui.layout.scrollTop;
}

// Select a layout line in the editor and bring the read's row on the paper
// into view.
function goToLine(line, read) {
    const lines = editorLines();
    const n = Math.min(Math.max(line, 1), lines.length);
    let start = 0;
    for (let i = 0; i < n - 1; i++)
        start += lines[i].length + 1;
    const end = start + lines[n - 1].length;
    ui.layout.focus();
    ui.layout.setSelectionRange(start, end);
    const lineHeight = parseFloat(getComputedStyle(ui.layout).lineHeight) || 18;
    ui.layout.scrollTop = Math.max(0, (n - 3) * lineHeight);
    syncScroll();
    const y = rowBaseline(read || n);
    const doc = ui.paper.contentDocument;
    if (doc && doc.scrollingElement)
        doc.scrollingElement.scrollTop = Math.max(0, y - 120);
    ui.preview.scrollTop = Math.max(0, y - 120);
}

/* --------------------------------------------------------------- drawing */

// The receipt's geometry as the writer lays it out: the baseline of a read.
function rowBaseline(read) {
    const g = state.geometry;
    return g.firstBaseline + (state.logoBytes ? g.logoShift : 0) + g.pitch * (read - 1);
}

// The frame that shows the receipt: sandboxed without scripts, and its own
// policy lets nothing load but inline styles, fonts on this computer and
// data: images (the logo). Its document stays; each run replaces the drawing.
function frameShell() {
    return '<!DOCTYPE html><html><head><meta charset="utf-8">' +
        '<meta http-equiv="Content-Security-Policy" content="default-src \'none\'; ' +
        'style-src \'unsafe-inline\'; img-src data:; font-src \'none\'">' +
        '<style>' + fontFace() +
        'html,body{margin:0;background:#e4e4e4}html{overflow:hidden}' +
        'body{padding:24px 100px;width:576px}' +
        'svg{display:block;overflow:visible;background:#fff;outline:1px dashed #777;pointer-events:none;' +
        'box-shadow:0 0 0 100px rgba(0,0,0,.04)}' +
        'svg text{font-family:"' + FONT + '",sans-serif !important}' +
        '.row-warn{fill:rgba(220,40,40,.22)}' +
        '.row-example{fill:rgba(240,150,0,.30)}' +
        '.notice{font:14px sans-serif;color:#a00;margin:0 0 8px}' +
        '</style></head><body></body></html>';
}

function fontFace() {
    const src = [];
    for (const [, names] of FONT_SOURCES)
        for (const name of names)
            src.push('local("' + name + '")');
    return '@font-face{font-family:"' + FONT + '";src:' + src.join(',') + '}' +
        NOTO_SCRIPTS.map(([script, range]) => '@font-face{font-family:"' + FONT + '";src:' +
                         notoSources(script) + ';unicode-range:' + range + '}').join('');
}

// The scripts whose Noto Sans this computer lacks.
async function findNoto() {
    const missing = [];
    for (const [script, range] of NOTO_SCRIPTS) {
        try {
            await new FontFace('GenXml probe ' + script, notoSources(script)).load();
        } catch (e) {
            const chars = range.replace(/U\+([0-9A-F]{4})-([0-9A-F]{4})/g, '\\u$1-\\u$2').replace(/,/g, '');
            missing.push([script, new RegExp('[' + chars + ']')]);
        }
    }
    return missing;
}

function frameReady() {
    return new Promise((resolve) => {
        ui.paper.addEventListener('load', () => resolve(), {once: true});
        ui.paper.srcdoc = frameShell();
    });
}

// Which of the fonts with Arial's widths this computer has, if any.
async function findFont() {
    const style = document.createElement('style');
    style.textContent = fontFace();
    document.head.appendChild(style);
    for (const [label, names] of FONT_SOURCES) {
        const face = new FontFace('GenXml probe ' + label, names.map((n) => 'local("' + n + '")').join(','));
        try {
            await face.load();
            document.fonts.add(face);
            await document.fonts.load('30px "' + FONT + '"');   // for the print view's canvas
            return label;
        } catch (e) {
            // not on this computer
        }
    }
    return null;
}

function decodeUtf8(bytes) {
    return new TextDecoder('utf-8').decode(bytes);
}

// The display copy: the receipt parsed as the XML it is, its text set in
// the page's font, the marked rows shaded behind it. What is saved is the
// receipt as written, never this copy.
function drawReceipt(result) {
    const doc = ui.paper.contentDocument;
    const body = doc.body;
    body.textContent = '';
    state.svg = null;
    if (!result.receipt) {
        const p = doc.createElement('p');
        p.className = 'notice';
        p.textContent = 'No receipt: gen_xml ended with status ' + result.status + '.';
        body.appendChild(p);
        return;
    }
    const parsed = new DOMParser().parseFromString(decodeUtf8(result.receipt), 'image/svg+xml');
    const error = parsed.querySelector('parsererror');
    if (error || parsed.documentElement.namespaceURI !== SVG_NS) {
        const p = doc.createElement('p');
        p.className = 'notice';
        // The parser's own words name a line of the receipt, not of the
        // layout; the warnings name the layout's line.
        p.textContent = 'A browser cannot draw this receipt: it is not well-formed XML. ' +
            'The warnings say which line of the layout to mend.';
        body.appendChild(p);
        return;
    }
    // Nothing in the drawing can be clicked, focused or followed: a link in
    // the layout would otherwise load its page into the frame. Links have
    // no meaning on paper, so the display copy has none.
    body.inert = true;
    for (const link of parsed.querySelectorAll('a, area')) {
        link.removeAttribute('href');
        link.removeAttributeNS('http://www.w3.org/1999/xlink', 'href');
    }
    const svg = doc.importNode(parsed.documentElement, true);
    const marks = doc.createElementNS(SVG_NS, 'g');
    marks.setAttribute('id', 'designer-marks');
    svg.insertBefore(marks, svg.firstChild);
    body.appendChild(svg);
    state.svg = svg;
}

function markPaperRow(y, kind) {
    const svg = state.svg;
    if (!svg)
        return;
    const g = state.geometry;
    const rect = svg.ownerDocument.createElementNS(SVG_NS, 'rect');
    rect.setAttribute('class', 'row-' + kind);
    rect.setAttribute('x', -96);
    rect.setAttribute('y', y - g.fontSize + 4);
    rect.setAttribute('width', g.width + 192);
    rect.setAttribute('height', g.pitch);
    rect.setAttribute('data-y', y);
    svg.querySelector('#designer-marks').appendChild(rect);
}

// The drawn rows: for each baseline, the extent of every text element on it,
// and whether any runs off the paper or into another. Measured on the drawing.
function measureRows() {
    const rows = new Map();
    if (!state.svg)
        return [];
    const width = state.geometry.width;
    for (const text of state.svg.querySelectorAll('text')) {
        if (text.id === 'text9999')
            continue;
        const y = Number(text.getAttribute('y'));
        const box = text.getBBox();
        if (!rows.has(y))
            rows.set(y, {y, boxes: [], overlaps: false});
        rows.get(y).boxes.push({id: text.id, x0: box.x, x1: box.x + box.width});
    }
    for (const row of rows.values()) {
        const boxes = row.boxes.filter((b) => b.x1 > b.x0).sort((a, b) => a.x0 - b.x0);
        for (let i = 0; i < boxes.length; i++) {
            if (boxes[i].x0 < 0 || boxes[i].x1 > width)
                row.overlaps = true;
            if (i > 0 && boxes[i].x0 < boxes[i - 1].x1)
                row.overlaps = true;
        }
    }
    return [...rows.values()].sort((a, b) => a.y - b.y);
}

// Fields with example values in place of their names.
function fillExamples() {
    if (!state.svg)
        return;
    for (const text of state.svg.querySelectorAll('text[id^="tag"]')) {
        const name = text.textContent.trim();
        const input = ui.exampleValues.querySelector('input[data-field="' + name + '"]');
        if (input)
            text.textContent = input.value;
    }
}

function readForBaseline(y) {
    const g = state.geometry;
    return Math.round((y - rowBaseline(1)) / g.pitch) + 1;
}

/* ---------------------------------------------------------- print view */

// The receipt as a 203-dpi thermal printer makes it: 576 dots wide, one dot
// per unit, every dot black or white. The logo, scaled into its box as the
// drawing does, is dithered (Floyd-Steinberg) once per logo; the text is
// cut at half grey.
async function drawPrint() {
    const canvas = ui.print;
    const svg = state.svg;
    const width = state.geometry.width;
    if (!svg) {
        canvas.width = width;
        canvas.height = 1;
        return;
    }
    const height = Math.max(1, Math.round(Number(svg.getAttribute('height')) || 1));
    canvas.width = width;
    canvas.height = height;
    const ctx = canvas.getContext('2d', {willReadFrequently: true});
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, width, height);

    const image = svg.querySelector('image');
    if (image) {
        const logo = await printedLogo(image);
        if (logo && logo.pixels)
            ctx.putImageData(logo.pixels, logo.x, logo.y);
    }
    ctx.fillStyle = '#000';
    for (const text of svg.querySelectorAll('text')) {
        const size = parseFloat(text.getAttribute('font-size')) || state.geometry.fontSize;
        ctx.font = size + 'px "' + FONT + '", sans-serif';
        const anchor = text.getAttribute('text-anchor');
        ctx.textAlign = anchor === 'middle' ? 'center' : anchor === 'end' ? 'right' : 'left';
        ctx.fillText(text.textContent.replace(/\s+/g, ' ').trim(), Number(text.getAttribute('x')),
                     Number(text.getAttribute('y')));
    }
    // every dot black or white: the canvas holds only greys (black text on
    // white, the logo already dithered), so the red byte tells the grey
    const pixels = ctx.getImageData(0, 0, width, height);
    const d = pixels.data;
    const dots = new Uint32Array(d.buffer);
    for (let k = 0; k < dots.length; k++)
        dots[k] = d[4 * k] < 128 ? 0xFF000000 : 0xFFFFFFFF;
    ctx.putImageData(pixels, 0, 0);
}

// The logo's box as printed: the image decoded by the browser, fitted into
// the box keeping its proportions, dithered. Kept until the logo changes.
async function printedLogo(image) {
    const href = (image.getAttribute('xlink:href') ||
                  image.getAttributeNS('http://www.w3.org/1999/xlink', 'href') ||
                  image.getAttribute('href') || '').replace(/\s+/g, '');
    const bx = Number(image.getAttribute('x')), by = Number(image.getAttribute('y'));
    const bw = Number(image.getAttribute('width')), bh = Number(image.getAttribute('height'));
    const key = [href.length, href.slice(-64), href.slice(0, 96), bx, by, bw, bh].join(' ');
    if (state.printedLogo && state.printedLogo.key === key)
        return state.printedLogo;
    let logo = null;
    if (href.startsWith('data:')) {
        const img = new Image();
        img.src = href;
        try {
            await img.decode();
            const box = document.createElement('canvas');
            box.width = Math.ceil(bw);
            box.height = Math.ceil(bh);
            const bctx = box.getContext('2d', {willReadFrequently: true});
            bctx.fillStyle = '#fff';
            bctx.fillRect(0, 0, box.width, box.height);
            const scale = Math.min(bw / img.naturalWidth, bh / img.naturalHeight);
            const w = img.naturalWidth * scale, h = img.naturalHeight * scale;
            bctx.drawImage(img, (bw - w) / 2, (bh - h) / 2, w, h);
            const pixels = bctx.getImageData(0, 0, box.width, box.height);
            dither(pixels);
            logo = {key, pixels, x: Math.round(bx), y: Math.round(by)};
        } catch (e) {
            logo = null;   // what the browser cannot decode prints as nothing here
        }
    }
    state.printedLogo = logo ? logo : {key, pixels: null};
    return logo;
}

function dither(pixels) {
    const {width, height, data} = pixels;
    const grey = new Float32Array(width * height);
    for (let k = 0; k < grey.length; k++)
        grey[k] = 0.299 * data[4 * k] + 0.587 * data[4 * k + 1] + 0.114 * data[4 * k + 2];
    for (let y = 0; y < height; y++)
        for (let x = 0; x < width; x++) {
            const k = y * width + x;
            const old = grey[k];
            const v = old < 128 ? 0 : 255;
            const err = old - v;
            if (x + 1 < width) grey[k + 1] += err * 7 / 16;
            if (y + 1 < height) {
                if (x > 0) grey[k + width - 1] += err * 3 / 16;
                grey[k + width] += err * 5 / 16;
                if (x + 1 < width) grey[k + width + 1] += err / 16;
            }
            data[4 * k] = data[4 * k + 1] = data[4 * k + 2] = v;
            data[4 * k + 3] = 255;
        }
}

/* ---------------------------------------------------------- one redraw */

function layoutBytes() {
    return state.layoutBytes || new TextEncoder().encode(ui.layout.value);
}

async function redraw() {
    state.pending = false;
    const started = performance.now();
    const result = runTool(layoutBytes(), state.logoBytes);
    state.receipt = result.receipt;
    state.status = result.status;
    const list = readMessages(result.messages);
    state.messageList = list;
    showMessages(list);

    drawReceipt(result);
    showFont();
    const lineMarks = new Map();
    for (const item of list)
        if (item.read) {
            lineMarks.set(item.line, 'warn');
            markPaperRow(rowBaseline(item.read), 'warn');
        }

    ui.exampleWarnings.textContent = '';
    if (ui.examples.checked) {
        fillExamples();
        for (const row of measureRows()) {
            if (!row.overlaps)
                continue;
            const read = readForBaseline(row.y);
            markPaperRow(row.y, 'example');
            if (!lineMarks.has(read))
                lineMarks.set(read, 'example');
            const li = document.createElement('li');
            li.dataset.read = read;
            li.tabIndex = 0;
            li.textContent = 'Row ' + read + ': with the example values its text runs ' +
                'off the paper or into another column';
            li.addEventListener('click', () => goToLine(read, read));
            ui.exampleWarnings.appendChild(li);
        }
    }
    state.lineMarks = lineMarks;
    drawEditor();

    const ok = result.status === 0;
    ui.save.disabled = !ok;
    const warnings = list.filter((m) => m.stream === 'stderr' && m.text.startsWith('Warn')).length;
    ui.status.className = ok ? (warnings ? 'warn' : 'ok') : 'error';
    ui.status.textContent = ok
        ? 'gen_xml wrote the receipt (' + result.receipt.length + ' bytes)' +
          (warnings ? ', with ' + warnings + (warnings === 1 ? ' warning.' : ' warnings.') : ', no warnings.')
        : 'gen_xml ended with status ' + result.status + ': no receipt.';
    if (state.openedNote)
        ui.status.textContent += ' ' + state.openedNote;
    if (ui.paper.contentDocument)
        ui.paper.style.height = (ui.paper.contentDocument.documentElement.scrollHeight + 4) + 'px';
    if (ui.printed.checked)
        await drawPrint();
    state.lastDraw = performance.now() - started;
    state.draws++;
    document.dispatchEvent(new CustomEvent('designer-drawn', {detail: {ms: state.lastDraw}}));
}

// Coalesce a burst of changes into one run.
function scheduleRedraw() {
    if (state.pending || !state.engine)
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

// Shown in the editor as best it can be read; the bytes go to the tool as
// they are until the text is edited.
// Whether the bytes hold a UTF-8 sequence of two bytes or more (the start
// of one, and a continuation byte after it).
function holdsUtf8(bytes) {
    for (let i = 0; i + 1 < bytes.length; i++)
        if (bytes[i] >= 0xC2 && bytes[i] <= 0xF4 && bytes[i + 1] >= 0x80 && bytes[i + 1] <= 0xBF)
            return true;
    return false;
}

function decodeForEditor(bytes) {
    if (bytes.length >= 2 && bytes[0] === 0xFF && bytes[1] === 0xFE)
        return {text: new TextDecoder('utf-16le').decode(bytes), as: 'UTF-16'};
    if (bytes.length >= 2 && bytes[0] === 0xFE && bytes[1] === 0xFF)
        return {text: new TextDecoder('utf-16be').decode(bytes), as: 'UTF-16'};
    try {
        return {text: new TextDecoder('utf-8', {fatal: true}).decode(bytes), as: 'UTF-8'};
    } catch (e) {
        // UTF-8 with a stray byte or two (a word pasted from elsewhere) is
        // shown as UTF-8, the stray bytes as U+FFFD; a file without a single
        // UTF-8 sequence of two bytes or more is taken for Windows-1252.
        if (holdsUtf8(bytes))
            return {text: new TextDecoder('utf-8').decode(bytes), as: 'UTF-8 with bytes that are not UTF-8'};
        return {text: new TextDecoder('windows-1252').decode(bytes), as: 'Windows-1252'};
    }
}

async function openLayout(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    const shown = decodeForEditor(bytes);
    state.layoutBytes = bytes;
    state.layoutName = file.name;
    ui.layout.value = shown.text.replace(/\r\n?/g, '\n');
    state.openedNote = shown.as === 'UTF-8' ? '' : file.name + ' is ' + shown.as +
        ': gen_xml reads its bytes as they are; once you type, the layout is UTF-8.';
    scheduleRedraw();
}

async function setLogo(file) {
    state.logoBytes = new Uint8Array(await file.arrayBuffer());
    state.logoName = file.name;
    ui.noLogo.disabled = false;
    ui.noLogo.textContent = 'No logo (' + file.name + ')';
    scheduleRedraw();
}

/* ----------------------------------------------------------- controls */

function buildExampleTable() {
    for (const [name, value] of Object.entries(EXAMPLE_VALUES)) {
        const tr = document.createElement('tr');
        const th = document.createElement('th');
        th.textContent = name;
        const td = document.createElement('td');
        const input = document.createElement('input');
        input.type = 'text';
        input.value = value;
        input.dataset.field = name;
        input.addEventListener('input', scheduleRedraw);
        td.appendChild(input);
        tr.append(th, td);
        ui.exampleValues.appendChild(tr);
    }
}

function wireControls() {
    ui.layout.addEventListener('keydown', (e) => {
        if (e.key === 'Escape') {
            state.tabLeaves = true;
            return;
        }
        if (e.key === 'Tab' && !e.ctrlKey && !e.altKey && !e.metaKey && !state.tabLeaves) {
            e.preventDefault();
            if (!document.execCommand('insertText', false, '\t'))
                ui.layout.setRangeText('\t', ui.layout.selectionStart, ui.layout.selectionEnd, 'end');
            ui.layout.dispatchEvent(new Event('input'));
        }
    });
    ui.layout.addEventListener('focus', () => { state.tabLeaves = false; });
    ui.layout.addEventListener('input', () => {
        state.layoutBytes = null;   // the text as typed, in UTF-8, from now on
        state.openedNote = '';
        drawEditor();
        scheduleRedraw();
    });
    ui.layout.addEventListener('scroll', syncScroll);
    ui.openLayout.addEventListener('change', () => {
        if (ui.openLayout.files[0])
            openLayout(ui.openLayout.files[0]);
        ui.openLayout.value = '';
    });
    ui.saveLayout.addEventListener('click', () =>
        download(new TextEncoder().encode(ui.layout.value), state.layoutName, 'text/plain'));
    ui.logo.addEventListener('change', () => {
        if (ui.logo.files[0])
            setLogo(ui.logo.files[0]);
    });
    ui.noLogo.addEventListener('click', () => {
        state.logoBytes = null;
        ui.logo.value = '';
        ui.noLogo.disabled = true;
        ui.noLogo.textContent = 'No logo';
        scheduleRedraw();
    });
    ui.examples.addEventListener('change', () => {
        ui.examplePanel.hidden = !ui.examples.checked;
        scheduleRedraw();
    });
    ui.printed.addEventListener('change', () => {
        ui.print.hidden = !ui.printed.checked;
        ui.paper.hidden = ui.printed.checked;
        scheduleRedraw();
    });
    ui.save.addEventListener('click', () => {
        if (state.receipt)
            download(state.receipt, 'receipt.svg', 'image/svg+xml');
    });
    // A file dropped on the editor is a layout; anywhere else, a logo.
    document.addEventListener('dragover', (e) => e.preventDefault());
    document.addEventListener('drop', (e) => {
        e.preventDefault();
        const file = e.dataTransfer && e.dataTransfer.files[0];
        if (!file)
            return;
        if (e.target === ui.layout)
            openLayout(file);
        else
            setLogo(file);
    });
}

function setControls(enabled) {
    for (const el of [ui.layout, ui.openLayout, ui.saveLayout, ui.logo, ui.examples, ui.printed])
        el.disabled = !enabled;
}

// Which font the drawing is in, and, for a script of the layout whose Noto
// Sans this computer lacks, that it falls back to another.
function showFont() {
    const found = state.fontFound;
    if (found) {
        ui.fontNote.className = 'ok';
        ui.fontNote.textContent = 'Drawn in ' + found + ', which has Arial\'s widths, as printed.';
    } else {
        ui.fontNote.className = 'error';
        ui.fontNote.textContent = 'This computer has neither Arial nor Liberation Sans nor Arimo: ' +
            'the drawing below uses another font, so its widths are NOT the printed ones. ' +
            'The warnings are still right. Install Liberation Sans or Arimo for a true preview.';
    }
    const lacking = state.notoMissing.filter(([, chars]) => chars.test(ui.layout.value)).map(([s]) => s);
    if (lacking.length) {
        const names = lacking.map((s) => 'Noto Sans ' + s).join(', ');
        ui.fontNote.className = 'error';
        ui.fontNote.textContent += ' This computer lacks ' + names + ': that text is drawn in another ' +
            'font, so its widths are NOT the measured ones. The warnings are still right. ' +
            'Install ' + names + ' (Debian: fonts-noto-core) for a true preview.';
    }
}

async function start() {
    setControls(false);
    buildExampleTable();
    wireControls();
    ui.layout.value = EXAMPLE_LAYOUT;
    drawEditor();
    try {
        const [found, missing] = await Promise.all([findFont(), findNoto(), frameReady(), startEngine()]);
        state.fontFound = found;
        state.notoMissing = missing;
    } catch (e) {
        ui.status.className = 'error';
        ui.status.textContent = 'gen_xml could not be started in this browser: ' + e;
        return;
    }
    setControls(true);
    await redraw();
}

// For tests and scripts: what the page measured and ran.
window.designer = {
    measureRows: () => measureRows(),
    state: () => ({status: state.status, receiptLength: state.receipt ? state.receipt.length : 0,
                   font: state.fontFound, lastDraw: state.lastDraw, draws: state.draws,
                   pending: state.pending}),
    redraw: () => redraw(),
};

start();
