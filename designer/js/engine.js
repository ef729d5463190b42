// gen_xml designer: the console tool, run in the page, with a live drawing
// of the receipt it writes. This file is the bridge to the engine; the
// page's other scripts (editor, drawing, print view, conversions, wiring)
// are put together with it into one script by build.py.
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
//        standard error, in the file /out/stderr (read and emptied after
//        each run), and standard output, one line per print call (the
//        tool writes none but its help, which the page never asks for);
//        the exit status, callMain's return value (0: receipt written).
// A row's warning is two lines on standard error:
//     Warn line READ TEXT!                 READ: the read's number, 1 up
//     LAYOUT:LINE[:COLUMN]: WHAT TO DO     LINE: the layout file's own line
// ("Warn line READ too long!" stands alone); other warnings ("Warn layout
// is UTF-16, not UTF-8!", "Warn logo is not ...") name no row. The page
// lists these lines as they are and marks the rows they name.
// The paper's geometry (its width, where a read's row stands) and the field
// names come from the engine too: geometry_*() and field_name() below
// return the writer's own constants.
//
// What the page adds of its own: the drawing (in a font of Arial's
// widths, and for what Arial lacks in the Noto faces and the emoji font the
// widths are measured in), example values in place of the field names with the rows they
// would push off the paper or into another column (measured on the drawing),
// the view as a 203-dpi black-and-white thermal printer makes it, and
// conversions, on the user's request, of files the tool cannot take
// (a layout in UTF-16 or a single-byte code page, a logo it cannot embed).

/* ------------------------------------------------------------ the engine */

// The bytes of Base85 text in RFC 1924's digits, as Python's b85encode
// writes them: 5 digits for 4 bytes, fewer for the last.
function base85(text) {
    const digits = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz!#$%&()*+-;<=>?@^_`{|}~';
    const value = new Uint8Array(128);
    for (let i = 0; i < 85; i++)
        value[digits.charCodeAt(i)] = i;
    const out = new Uint8Array(Math.floor(text.length / 5) * 4 + Math.max(0, (text.length % 5) - 1));
    for (let i = 0, o = 0; i < text.length; i += 5) {
        let v = 0;
        for (let k = i; k < i + 5; k++)
            v = v * 85 + (k < text.length ? value[text.charCodeAt(k)] : 84);
        for (let k = 0; k < 4 && o < out.length; k++)
            out[o++] = Math.floor(v / 2 ** (24 - 8 * k)) % 256;
    }
    return out;
}

// The engine's WebAssembly module, carried in the page gzipped (build.py).
async function engineModule() {
    const packed = base85(GEN_XML_WASM_GZIP);
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
}

// Start the engine once; it stays alive between runs (the tool sets up its
// state at the start of every run). The engine reads only the settings
// build.py names (INCOMING_MODULE_JS_API): these five.
async function startEngine() {
    const lines = [];
    return GenXmlEngine({
        wasmBinary: await engineModule(),
        thisProgram: 'gen_xml',
        noInitialRun: true,
        print: (text) => lines.push({stream: 'stdout', text}),
        printErr: (text) => lines.push({stream: 'stderr', text}),
    }).then((engine) => {
        for (const dir of ['/work', '/in', '/out'])
            engine.FS.mkdir(dir);
        engine.FS.chdir('/work');
        state.engineErr = messageFile(engine.FS);
        state.engine = engine;
        state.engineLines = lines;
        state.geometry = {
            width: engine._geometry_paper_width(),
            firstBaseline: engine._geometry_first_baseline(),
            logoShift: engine._geometry_logo_shift(),
            pitch: engine._geometry_row_pitch(),
            fontSize: engine._geometry_font_size(),
            readMax: engine._geometry_read_max(),
            logoBox: {x: engine._geometry_logo_x(), y: engine._geometry_logo_y(),
                      width: engine._geometry_logo_width(), height: engine._geometry_logo_height()},
        };
        state.fieldNames = [];
        for (let i = 0; engine._field_name(i); i++)
            state.fieldNames.push(engine.UTF8ToString(engine._field_name(i)));
    });
}

// The tool's standard error, a file: the terminal the engine would write
// it to takes it a byte at a time, a thousand warnings in about 5 ms; the
// file is read at once after the run. The file takes the place of the
// engine's descriptor 2 (the lowest one free when it is opened).
function messageFile(fs) {
    fs.close(fs.getStream(2));
    const stream = fs.open('/out/stderr', 'w+');
    if (stream.fd !== 2)
        throw new Error('the engine\'s standard error did not become a file');
    return stream;
}

function fileMessages(fs, stream) {
    const text = new TextDecoder().decode(fs.readFile('/out/stderr'));
    fs.ftruncate(stream.fd, 0);
    fs.llseek(stream, 0, 0);
    const lines = text.split('\n');
    if (lines[lines.length - 1] === '')
        lines.pop();
    return lines.map((line) => ({stream: 'stderr', text: line}));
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
        fileMessages(fs, state.engineErr);
        return {status: -1, receipt: null, messages: [{stream: 'stderr', text: 'The engine failed: ' + e}]};
    }
    const receipt = fs.analyzePath('/out/receipt.svg').exists ? fs.readFile('/out/receipt.svg') : null;
    return {status, receipt, messages: state.engineLines.concat(fileMessages(fs, state.engineErr))};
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
