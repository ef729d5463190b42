// The editor: a textarea over a backdrop that shades the TABs and the marked
// lines, line numbers beside it, and the keys that a layout needs (TAB types
// a TAB; Esc then TAB, or Ctrl+M, lets TAB move on). Only the lines that
// changed are redrawn: an edit replaces the backdrop lines between the
// unchanged start and end of the text, and a run's marks change the class
// of the lines whose mark changed.

const editor = {
    lines: [],          // the lines the backdrop shows
    numbered: 0,        // how many line numbers the gutter shows
    marks: new Map(),   // line number (1 up) -> 'warn' or 'example'
    tabMoves: false,    // Ctrl+M: TAB moves focus instead of typing a TAB
    tabLeaves: false,   // after Esc: the next TAB leaves the editor
    typedFrame: 0,      // the animation frame that shows typed text, when asked
};

function editorLines() {
    return ui.layout.value.split('\n');
}

// The line (0 up) that an offset into the text lies in, and that line's
// start.
function lineAt(text, offset) {
    let line = 0, start = 0;
    for (let i = text.indexOf('\n'); i !== -1 && i < offset; i = text.indexOf('\n', i + 1)) {
        line++;
        start = i + 1;
    }
    return [line, start];
}

function lineDiv(line, mark) {
    const div = document.createElement('div');
    if (mark)
        div.className = 'mark-' + mark;
    const parts = line.split('\t');
    for (let j = 0; j < parts.length; j++) {
        if (j > 0) {
            const tab = document.createElement('span');
            tab.className = 'tab';
            tab.textContent = '\t';
            div.appendChild(tab);
        }
        if (parts[j]) {
            // each column apart, in the direction of its own first letter
            const column = document.createElement('span');
            column.dir = 'auto';
            column.textContent = parts[j];
            div.appendChild(column);
        }
    }
    div.appendChild(document.createTextNode('\n'));
    return div;
}

// Bring the backdrop and the gutter up to the text: the lines between the
// common start and the common end of the old and new text are replaced.
function drawEditor() {
    const lines = editorLines();
    const old = editor.lines;
    const n = Math.min(old.length, lines.length);
    let a = 0;
    while (a < n && old[a] === lines[a])
        a++;
    let b = 0;
    while (b < n - a && old[old.length - 1 - b] === lines[lines.length - 1 - b])
        b++;
    if (a < old.length - b || a < lines.length - b) {
        const kids = ui.backdrop.children;
        const ref = kids[old.length - b] || null;
        for (let i = old.length - b - 1; i >= a; i--)
            kids[i].remove();
        const part = document.createDocumentFragment();
        for (let i = a; i < lines.length - b; i++)
            part.appendChild(lineDiv(lines[i], null));
        ui.backdrop.insertBefore(part, ref);
        // the marks as the lines now carry them: those after the edit moved
        // with their lines, those of the replaced lines are gone
        const shift = lines.length - old.length;
        const moved = new Map();
        for (const [line, mark] of editor.marks)
            if (line <= a)
                moved.set(line, mark);
            else if (line > old.length - b)
                moved.set(line + shift, mark);
        editor.marks = moved;
    }
    editor.lines = lines;
    if (editor.numbered !== lines.length) {
        let numbers = '';
        for (let i = 1; i <= lines.length; i++)
            numbers += i + '\n';
        ui.gutter.textContent = numbers;
        editor.numbered = lines.length;
        syncScroll();
    }
    // (the textarea's own scrolling is followed by its scroll event: reading
    // or setting a scroll position here would lay the whole text out at once)
    showCaret();
}

// The text as typed, seen at the next frame even when the run it asks for
// comes later: one backdrop update for all the input events of a frame.
function showTyped() {
    if (!editor.typedFrame)
        editor.typedFrame = requestAnimationFrame(() => {
            editor.typedFrame = 0;
            drawEditor();
        });
}

// The marks of one run: only lines whose mark changed are touched.
function markLines(marks) {
    const kids = ui.backdrop.children;
    const set = (line, mark) => {
        const div = kids[line - 1];
        if (div)
            div.className = mark ? 'mark-' + mark : '';
    };
    for (const [line, mark] of editor.marks)
        if (marks.get(line) !== mark)
            set(line, marks.get(line));
    for (const [line, mark] of marks)
        if (editor.marks.get(line) !== mark || !kids[line - 1] || kids[line - 1].className !== 'mark-' + mark)
            set(line, mark);
    editor.marks = marks;
}

function syncScroll() {
    ui.backdrop.scrollTop = ui.layout.scrollTop;
    ui.backdrop.scrollLeft = ui.layout.scrollLeft;
    ui.gutter.scrollTop = ui.layout.scrollTop;
}

// Select a layout line in the editor (its start to its end, or only its
// start when `caretOnly`), scrolled into view; returns the line's number.
function selectLine(line, caretOnly) {
    const lines = editorLines();
    const n = Math.min(Math.max(line, 1), lines.length);
    let start = 0;
    for (let i = 0; i < n - 1; i++)
        start += lines[i].length + 1;
    const end = caretOnly ? start : start + lines[n - 1].length;
    ui.layout.focus();
    ui.layout.setSelectionRange(start, end);
    const lineHeight = parseFloat(getComputedStyle(ui.layout).lineHeight) || 18;
    ui.layout.scrollTop = Math.max(0, (n - 3) * lineHeight);
    syncScroll();
    return n;
}

// Select a layout line in the editor and bring the read's row on the paper
// into view.
function goToLine(line, read) {
    const n = selectLine(line, false);
    scrollPaperTo(rowBaseline(read || n));
}

// Type text at the cursor, as typing would (undo keeps it).
function typeText(text) {
    ui.layout.focus();
    if (!document.execCommand('insertText', false, text)) {
        ui.layout.setRangeText(text, ui.layout.selectionStart, ui.layout.selectionEnd, 'end');
        ui.layout.dispatchEvent(new Event('input'));
    }
}

// A field name at the cursor, in a column of its own: a TAB before it unless
// the cursor starts a column, a TAB after it unless a column ends there.
function insertField(name) {
    const area = ui.layout;
    const v = area.value, s = area.selectionStart, e = area.selectionEnd;
    const before = s === 0 || v[s - 1] === '\n' || v[s - 1] === '\t' ? '' : '\t';
    const after = e === v.length || v[e] === '\n' || v[e] === '\t' ? '' : '\t';
    typeText(before + name + after);
    if (after)
        area.setSelectionRange(area.selectionStart - 1, area.selectionStart - 1);
}

// A button that moves the focus into the editor: Enter and Space act on
// key down and go no further, so that the editor never gets their
// character (a click alone would come after the key had reached it).
function onActivate(button, act) {
    button.addEventListener('click', act);
    button.addEventListener('keydown', (e) => {
        if (e.key === 'Enter' || e.key === ' ') {
            e.preventDefault();
            act();
        }
    });
}

function showTabMode() {
    ui.editorHint.textContent = (editor.tabMoves
        ? 'TAB now moves to the next control. Ctrl+M: TAB types a TAB again.'
        : 'TAB types a TAB: it starts the next column (left, centre, right). ' +
          'To leave the editor: Esc, then TAB (Shift+TAB goes back); or Ctrl+M, and TAB moves on.') +
        ' F8 and Shift+F8: the next and the previous warning\u2019s line.';
    ui.editorHint.classList.toggle('moving', editor.tabMoves);
}

function buildFieldList() {
    for (const name of state.fieldNames) {
        const li = document.createElement('li');
        const button = document.createElement('button');
        button.type = 'button';
        button.textContent = name;
        button.title = 'Insert ' + name + ' at the cursor, in a column of its own';
        button.tabIndex = ui.fields.children.length ? -1 : 0;   // one TAB stop: keys.js
        onActivate(button, () => insertField(name));
        li.appendChild(button);
        ui.fields.appendChild(li);
    }
}

function wireEditor() {
    ui.layout.addEventListener('keydown', (e) => {
        if (e.key === 'Escape') {
            editor.tabLeaves = true;
            ui.editorHint.textContent = 'TAB now leaves the editor.';
            return;
        }
        if ((e.key === 'm' || e.key === 'M') && e.ctrlKey && !e.altKey && !e.metaKey) {
            e.preventDefault();
            editor.tabMoves = !editor.tabMoves;
            showTabMode();
            return;
        }
        // Shift+TAB always moves back to the control before the editor
        if (e.key === 'Tab' && !e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey && !editor.tabLeaves &&
            !editor.tabMoves) {
            e.preventDefault();
            typeText('\t');
            return;
        }
        if (e.key !== 'Tab' && e.key !== 'Shift' && editor.tabLeaves) {
            editor.tabLeaves = false;
            showTabMode();
        }
    });
    ui.layout.addEventListener('blur', () => {
        editor.tabLeaves = false;
        showTabMode();
    });
    ui.layout.addEventListener('input', () => {
        state.layoutBytes = null;   // the text as typed, in UTF-8, from now on
        state.openedNote = '';
        state.dirty = true;
        showConvertOffer(null);
        showTyped();
        scheduleRedraw();
    });
    ui.layout.addEventListener('scroll', syncScroll);
    showTabMode();
}
