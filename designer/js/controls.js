// The controls, the font note, and the start: the engine, the font check
// and the frame in parallel, then the first run.

function buildExampleTable() {
    for (const [name, value] of Object.entries(exampleDefaults(navigator.language))) {
        const tr = document.createElement('tr');
        const th = document.createElement('th');
        const label = document.createElement('label');
        label.htmlFor = 'example-' + name;
        label.textContent = name;
        th.appendChild(label);
        const td = document.createElement('td');
        const input = document.createElement('input');
        input.type = 'text';
        input.id = 'example-' + name;
        input.value = input.defaultValue = value;
        input.dataset.field = name;
        input.addEventListener('input', scheduleRedraw);
        td.appendChild(input);
        tr.append(th, td);
        ui.exampleValues.appendChild(tr);
    }
}

function wireControls() {
    wireEditor();
    wireCaret();
    wireFollow();
    wireKeys();
    ui.openLayoutButton.addEventListener('click', () => ui.openLayout.click());
    ui.logoButton.addEventListener('click', () => ui.logo.click());
    ui.openLayout.addEventListener('change', () => {
        if (ui.openLayout.files[0])
            openLayout(ui.openLayout.files[0]);
        ui.openLayout.value = '';
    });
    ui.saveLayout.addEventListener('click', () => {
        download(new TextEncoder().encode(ui.layout.value), state.layoutName, 'text/plain');
        state.dirty = false;
    });
    ui.logo.addEventListener('change', () => {
        if (ui.logo.files[0])
            setLogo(ui.logo.files[0]);
        ui.logo.value = '';
    });
    ui.noLogo.addEventListener('click', () => {
        state.logoBytes = null;
        state.logoName = '';
        ui.noLogo.disabled = true;
        ui.noLogo.textContent = 'No logo';
        showLogoOffer(null);
        scheduleRedraw();
    });
    ui.convertButton.addEventListener('click', () => state.convertOffer && state.convertOffer.action());
    ui.logoOfferButton.addEventListener('click', () => state.logoOffer && state.logoOffer.action());
    ui.examples.addEventListener('change', () => {
        ui.examplePanel.hidden = !ui.examples.checked;
        scheduleRedraw();
    });
    ui.printed.addEventListener('change', () => {
        ui.print.hidden = !ui.printed.checked;
        ui.printNote.hidden = !ui.printed.checked;
        ui.paper.classList.toggle('away', ui.printed.checked);
        scheduleRedraw();
    });
    ui.fullSize.addEventListener('change', fitPaper);
    new ResizeObserver(() => {
        state.previewWidth = ui.preview.clientWidth;
        if (state.svg !== undefined)
            fitPaper();
    }).observe(ui.preview);
    ui.testPrint.addEventListener('click', printTestReceipt);
    window.addEventListener('beforeprint', setPageSize);
    ui.save.addEventListener('click', () => {
        if (!state.receipt)
            return;
        if (state.broken && !window.confirm(
            'This receipt is not well-formed XML: printers and other programs will refuse it. ' +
            ui.status.textContent.replace(/^.*?will read it\. /, '') + '\n\nSave it anyway?'))
            return;
        download(state.receipt, 'receipt.svg', 'image/svg+xml');
        state.dirty = false;
    });
    // Leaving with changes that were not saved asks first.
    window.addEventListener('beforeunload', (e) => {
        if (state.dirty) {
            e.preventDefault();
            e.returnValue = '';
        }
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
    for (const el of [ui.layout, ui.openLayoutButton, ui.saveLayout, ui.logoButton, ui.examples, ui.printed,
                      ui.testPrint])
        el.disabled = !enabled;
}

// Which font the drawing is in, and, for the text of the layout whose Noto
// face this computer lacks, that it falls back to another.
function showFont() {
    const found = state.fontFound;
    let text, error = !found;
    if (found) {
        text = 'Drawn in ' + found + ', which has Arial\'s widths, as printed.';
    } else {
        text = 'This computer has neither Arial nor Liberation Sans nor Arimo: ' +
            'the drawing below uses another font, so its widths are NOT the printed ones. ' +
            'The warnings are still right. Install Liberation Sans or Arimo for a true preview.';
    }
    const lacking = state.notoMissing.filter(([, chars]) => chars.test(ui.layout.value)).map(([s]) => s);
    if (lacking.length) {
        const names = lacking.join(', ');
        error = true;
        text += ' This computer lacks ' + names + ': that text is drawn in another ' +
            'font, so its widths are NOT the measured ones. The warnings are still right. ' +
            'Install ' + names + ' (Debian: fonts-noto-core, fonts-noto-color-emoji) for a true preview.';
    }
    if (ui.fontNote.textContent !== text) {
        ui.fontNote.className = error ? 'error' : 'ok';
        ui.fontNote.textContent = text;
    }
}

async function start() {
    setControls(false);
    buildExampleTable();
    wireControls();
    if (!restoreSession())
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
    buildFieldList();
    wireEmphasis();
    setControls(true);
    await redraw();
    if (state.logoBytes)
        offerLogoConversion(state.logoBytes, state.logoName);
}

// For tests and scripts: what the page measured and ran.
window.designer = {
    measureRows: () => measureRows(),
    state: () => ({status: state.status, receiptLength: state.receipt ? state.receipt.length : 0,
                   font: state.fontFound, lastDraw: state.lastDraw, draws: state.draws,
                   pending: state.pending || state.running || !!state.again, broken: state.broken,
                   scale: state.scale, printed: state.printed || 0}),
    logo: () => (state.logoBytes ? toBase64(state.logoBytes) : null),
    exampleDefaults: (language) => exampleDefaults(language),
    redraw: () => redraw(),
};

start();
