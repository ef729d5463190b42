// The drawing: the receipt the tool wrote, parsed by the browser and shown
// in a frame sandboxed without scripts, in a font with Arial's widths,
// scaled to its pane (or at 100 %), with the marked rows shaded behind it.

const SVG_NS = 'http://www.w3.org/2000/svg';
const XLINK_NS = 'http://www.w3.org/1999/xlink';
const FONT = 'GenXml Arial';   // the @font-face in designer.css
const PAPER_MARGIN = 24;       // px around the paper, for text that runs off it
const FRAME_PADDING = 16;      // px above and below it

// The receipt's font as designer.css gives it: its rules (copied into the
// frame), the first for Arial's widths, then Arial's bold and italic, then
// each script's Noto face, Regular and Bold, with the blocks it draws; and
// the local() names in a rule, in order.
function fontRules() {
    const rules = [];
    for (const sheet of document.styleSheets)
        for (const rule of sheet.cssRules)
            if (rule instanceof CSSFontFaceRule && rule.style.getPropertyValue('font-family').includes(FONT))
                rules.push(rule);
    return rules;
}

function fontNames(rule) {
    const src = rule ? rule.style.getPropertyValue('src') : '';
    return [...src.matchAll(/local\(\s*["']?([^"')]+?)["']?\s*\)/g)].map((m) => m[1]);
}

// Which of the fonts with Arial's widths this computer has, if any.
async function findFont() {
    const rule = fontRules().find((r) => !r.style.getPropertyValue('unicode-range'));
    for (const name of fontNames(rule)) {
        const face = new FontFace('GenXml probe', 'local("' + name + '")');
        try {
            await face.load();
            await document.fonts.load('30px "' + FONT + '"');   // for the print view's canvas
            return name;
        } catch (e) {
            // not on this computer
        }
    }
    return null;
}

// The faces this computer lacks: [face, RegExp of its characters], from
// the rules with a unicode-range; a script's Bold only where its Regular is
// there (without both, the Regular names the script once).
async function findNoto() {
    const missing = [];
    const lackingRanges = new Set();
    for (const rule of fontRules()) {
        const range = rule.style.getPropertyValue('unicode-range');
        if (!range || lackingRanges.has(range))
            continue;
        const face = fontNames(rule)[0];
        try {
            await new FontFace('GenXml probe ' + face, rule.style.getPropertyValue('src')).load();
        } catch (e) {
            const chars = [...range.matchAll(/U\+([0-9A-F]+)(?:-([0-9A-F]+))?/gi)]
                .map((m) => '\\u{' + m[1] + '}' + (m[2] ? '-\\u{' + m[2] + '}' : '')).join('');
            missing.push([face, new RegExp('[' + chars + ']', 'u')]);
            lackingRanges.add(range);
        }
    }
    return missing;
}

// The frame that shows the receipt: sandboxed without scripts, and its own
// policy lets nothing load but inline styles, fonts on this computer and
// data: images (the logo). Its document stays; each run replaces the drawing.
function frameShell() {
    const rules = fontRules().map((r) => r.cssText).join('');
    return '<!DOCTYPE html><html lang="en"><head><meta charset="utf-8">' +
        '<meta http-equiv="Content-Security-Policy" content="default-src \'none\'; ' +
        'style-src \'unsafe-inline\'; img-src data:; font-src \'none\'">' +
        '<title>Receipt</title><style>' + rules +
        'html,body{margin:0;background:#e4e4e4;overflow:hidden}' +
        'body{padding:' + FRAME_PADDING + 'px ' + PAPER_MARGIN + 'px;width:fit-content;min-width:100%;box-sizing:border-box}' +
        'svg{display:block;overflow:visible;background:#fff;outline:1px dashed #777;pointer-events:none;margin:0 auto}' +
        'svg text{font-family:"' + FONT + '",sans-serif !important}' +
        '.row-warn{fill:rgba(220,40,40,.22)}' +
        '.row-example{fill:rgba(240,150,0,.30)}' +
        '.notice{font:14px sans-serif;color:#a00;margin:0 0 8px}' +
        '.footer-note{font:13px/18px sans-serif;color:#333;margin:6px auto 0;text-align:center}' +
        '</style></head><body></body></html>';
}

function frameReady() {
    return new Promise((resolve) => {
        ui.paper.addEventListener('load', () => resolve(), {once: true});
        ui.paper.srcdoc = frameShell();
    });
}

// The receipt as text; null when it is not UTF-8, which no XML parser takes.
function decodeUtf8(bytes) {
    try {
        return new TextDecoder('utf-8', {fatal: true}).decode(bytes);
    } catch (e) {
        return null;
    }
}

function notice(doc, text) {
    const p = doc.createElement('p');
    p.className = 'notice';
    p.textContent = text;
    doc.body.appendChild(p);
}

// The drawing: the receipt parsed as the XML it is (display.js keeps it up
// to date row by row), its text set in the page's font, the marked rows
// shaded behind it. Returns 'none' (no receipt), 'broken' (not UTF-8 or not
// well-formed: no parser takes it) or 'drawn'.
function drawReceipt(result) {
    const doc = ui.paper.contentDocument;
    const body = doc.body;
    state.svg = null;
    if (!result.receipt) {
        display.head = null;
        body.textContent = '';
        notice(doc, 'No receipt: gen_xml ended with status ' + result.status + '.');
        return 'none';
    }
    const text = decodeUtf8(result.receipt);
    const svg = text === null ? null : displayReceipt(text, body);
    if (!svg) {
        display.head = null;
        body.textContent = '';
        // The parser's own words name a line of the receipt, not of the
        // layout; the warnings name the layout's line.
        notice(doc, 'A browser cannot draw this receipt: it is not well-formed XML. ' +
            'The warnings say which line of the layout to mend.');
        return 'broken';
    }
    // Nothing in the drawing can be clicked, focused or followed: a link in
    // the layout would otherwise load its page into the frame. Links have
    // no meaning on paper, so the display copy has none (display.js takes
    // their addresses away).
    body.inert = true;
    // (the marks of the last run stay until showPaperMarks sets this run's)
    if (!svg.querySelector('#designer-marks')) {
        const marks = doc.createElementNS(SVG_NS, 'g');
        marks.setAttribute('id', 'designer-marks');
        svg.insertBefore(marks, svg.firstChild);
    }
    // The last line is the printing system's, on every receipt: said so
    // where it is drawn, so that its tags are not taken for a fault.
    if (!body.querySelector('.footer-note')) {
        const note = doc.createElement('p');
        note.className = 'footer-note';
        note.textContent = '\u2191 The last line, tags and all, is the printing system\u2019s own: ' +
            'gen_xml ends every receipt with it. It is not from your layout.';
        body.appendChild(note);
    }
    state.svg = svg;
    return 'drawn';
}

function paperMark(doc, y, kind) {
    const g = state.geometry;
    const rect = doc.createElementNS(SVG_NS, 'rect');
    rect.setAttribute('class', 'row-' + kind);
    rect.setAttribute('x', -PAPER_MARGIN);
    rect.setAttribute('y', y - g.fontSize + 4);
    rect.setAttribute('width', g.width + 2 * PAPER_MARGIN);
    rect.setAttribute('height', g.pitch);
    rect.setAttribute('data-y', y);
    return rect;
}

// The rows shaded on the paper: marks maps 'kind y' to [y, kind]. Only the
// shades that came or went are touched, so that a keystroke in a layout
// with hundreds of warnings does not draw them all anew.
function showPaperMarks(marks) {
    const svg = state.svg;
    if (!svg)
        return;
    const group = svg.querySelector('#designer-marks');
    for (const rect of [...group.children]) {
        const key = rect.getAttribute('class').slice(4) + ' ' + rect.dataset.y;
        if (marks.has(key))
            marks.delete(key);
        else
            rect.remove();
    }
    for (const [y, kind] of marks.values())
        group.appendChild(paperMark(svg.ownerDocument, y, kind));
}

// The receipt's geometry as the writer lays it out: the baseline of a read.
function rowBaseline(read) {
    const g = state.geometry;
    return g.firstBaseline + (state.logoBytes ? g.logoShift : 0) + g.pitch * (read - 1);
}

function readForBaseline(y) {
    return Math.round((y - rowBaseline(1)) / state.geometry.pitch) + 1;
}

// A text element's extent along its baseline as the printer places it: its
// advance width, from its anchor (the tool measures rows by their advances
// too). Not its ink: glyphs reach past their advance, right-to-left ones
// most, and browsers differ in how far (Arabic by up to 5.6 units), so an
// ink box would flag rows that fit.
function textExtent(text) {
    const width = text.getComputedTextLength();
    const x0 = anchoredStart(Number(text.getAttribute('x')), width, text.getAttribute('text-anchor'));
    return {x0, x1: x0 + width};
}

// Where a text this wide starts, anchored at x as SVG's text-anchor says.
function anchoredStart(x, width, anchor) {
    return anchor === 'middle' ? x - width / 2 : anchor === 'end' ? x - width : x;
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
        if (!rows.has(y))
            rows.set(y, {y, boxes: [], overlaps: false});
        rows.get(y).boxes.push({id: text.id, ...textExtent(text)});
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

// Fields with example values in place of their names, in the given row
// elements.
function fillExamples(elements) {
    for (const text of elements) {
        if (!text.id || !text.id.startsWith('tag'))
            continue;
        const name = text.textContent.trim();
        const input = ui.exampleValues.querySelector('input[data-field="' + name + '"]');
        if (input)
            text.textContent = input.value;
    }
}

/* ------------------------------------------------- the paper in its pane */

// The pane's width, as its resize observer last reported it (reading it
// from the pane would lay the page out before the drawing is done).
function previewWidth() {
    if (state.previewWidth === undefined)
        state.previewWidth = ui.preview.clientWidth;
    return state.previewWidth;
}

// The paper's scale: the width of its pane (never above 100 %), or 100 %.
function paperScale() {
    if (ui.fullSize.checked)
        return 1;
    const room = previewWidth() - 2 * PAPER_MARGIN;
    return Math.max(0.25, Math.min(1, room / state.geometry.width));
}

// Scale the drawing and make the frame as tall as what it shows, both ways
// (measured on its body, not on the frame's own height).
function fitPaper() {
    const s = paperScale();
    state.scale = s;
    const svg = state.svg;
    if (svg) {
        const w = state.geometry.width, h = Number(svg.getAttribute('height')) || 0;
        // set only when changed: any change lays the whole drawing out anew
        const box = '0 0 ' + w + ' ' + h;
        if (svg.getAttribute('viewBox') !== box)
            svg.setAttribute('viewBox', box);
        setStyle(svg, 'width', px(w * s));
        setStyle(svg, 'height', px(h * s));
        const note = svg.ownerDocument.querySelector('.footer-note');
        if (note)
            setStyle(note, 'width', px(w * s));
    }
    const paperWidth = state.geometry.width * s + 2 * PAPER_MARGIN;
    setStyle(ui.paper, 'width', s < 1 ? '100%' : px(Math.max(paperWidth, previewWidth())));
    setStyle(ui.paper, 'height', px(frameHeight(s)));
    scalePrint(s);
}

// The frame's height: its body's, worked out from the drawing's height and
// the note under it (measured once for each width), so that the drawing is
// not laid out here, before the browser paints it.
function frameHeight(s) {
    const doc = ui.paper.contentDocument;
    if (!doc || !doc.body)
        return 300;
    const svg = state.svg, note = doc.querySelector('.footer-note');
    if (!svg || !note)
        return Math.ceil(doc.body.getBoundingClientRect().height);
    const width = note.style.width;
    if (state.noteWidth !== width) {
        const style = getComputedStyle(note);
        state.noteHeight = note.offsetHeight + parseFloat(style.marginTop) + parseFloat(style.marginBottom);
        state.noteWidth = width;
    }
    return Math.ceil(2 * FRAME_PADDING + (Number(svg.getAttribute('height')) || 0) * s + state.noteHeight);
}

function px(n) {
    return Math.round(n * 100) / 100 + 'px';
}

function setStyle(element, name, value) {
    if (element.style[name] !== value)
        element.style[name] = value;
}

function scrollPaperTo(y) {
    ui.preview.scrollTop = Math.max(0, FRAME_PADDING + y * (state.scale || 1) - 120);
}
