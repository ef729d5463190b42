// The preview and the editor follow each other: the caret's line brings its
// row on the paper into view (the drawing or the print view), and a click
// on a row of the paper puts the caret at the start of its line. A line
// longer than one of the tool's reads is several rows, one a read.

const follow = {line: 0};   // the caret's line when it was last followed

// How many reads (rows) a line of the editor makes: its UTF-8 bytes and the
// line feed after it (the last line has none, and is one read even empty).
function readsOfLine(text, last) {
    const most = state.geometry.readMax;
    if (text.length * 3 + 1 < most)   // never more than 3 bytes a UTF-16 unit
        return 1;
    const bytes = new TextEncoder().encode(text).length + (last ? 0 : 1);
    return Math.max(1, Math.ceil(bytes / most));
}

// The first read of a line (1 up).
function readOfLine(line) {
    const lines = editorLines();
    let read = 1;
    for (let i = 0; i < line - 1 && i < lines.length; i++)
        read += readsOfLine(lines[i], i === lines.length - 1);
    return read;
}

// The line a read lies in, or 0 when the layout has no such read.
function lineOfRead(read) {
    const lines = editorLines();
    let first = 1;
    for (let i = 0; i < lines.length; i++) {
        first += readsOfLine(lines[i], i === lines.length - 1);
        if (read < first)
            return i + 1;
    }
    return 0;
}

function caretLine() {
    return lineAt(ui.layout.value, ui.layout.selectionStart)[0] + 1;
}

// The row band of a read on the paper, in the preview's scrolled content:
// from a font size above its baseline, one row pitch tall (as its marks).
function rowBand(read) {
    const g = state.geometry, s = state.scale || 1;
    const top = FRAME_PADDING + (rowBaseline(read) - g.fontSize + 4) * s;
    return [top, top + g.pitch * s];
}

// Bring the caret's row into view when the caret moved to another line and
// the row is not in view already. After a redraw, which may have made the
// row, rather than before it.
function followCaret() {
    if (state.pending || state.running || !state.geometry)
        return;
    const line = caretLine();
    if (line !== follow.line)
        showRowOf(line);
}

// The row of a line in view on the paper, unless it is in view already.
function showRowOf(line) {
    follow.line = line;
    const [top, bottom] = rowBand(readOfLine(line));
    const pane = ui.preview;
    if (top < pane.scrollTop || bottom > pane.scrollTop + pane.clientHeight)
        pane.scrollTop = Math.max(0, top - pane.clientHeight / 3);
}

// A click on the paper: the caret to the start of the line of the row
// clicked (the footer and the logo are no line's).
function clickedRow(e) {
    const canvas = ui.printed.checked && ui.print.querySelector('canvas');
    const top = canvas ? canvas.getBoundingClientRect().top
        : ui.paper.getBoundingClientRect().top + FRAME_PADDING;
    const g = state.geometry;
    const y = (e.clientY - top) / (state.scale || 1);
    const read = Math.floor((y - (rowBaseline(1) - g.fontSize + 4)) / g.pitch) + 1;
    const line = read >= 1 ? lineOfRead(read) : 0;
    if (!line)
        return;
    follow.line = selectLine(line, true);
}

function wireFollow() {
    for (const type of ['keyup', 'mouseup', 'input'])
        ui.layout.addEventListener(type, followCaret);
    document.addEventListener('designer-drawn', () => {
        if (document.activeElement === ui.layout)
            followCaret();
    });
    ui.preview.addEventListener('click', clickedRow);
}
