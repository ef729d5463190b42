#!/usr/bin/python3
"""Build the receipt designer: gen_xml's own sources compiled with Emscripten,
and the page around them, into one file that works from disk.

    designer/build.py [OUTPUT_DIR]        (default: build-designer)

writes OUTPUT_DIR/designer/index.html: the page, its style, its script and the
engine (the WebAssembly inlined), with a content security policy that lets
only these scripts run and nothing load from the network. Needs em++
(Debian: emscripten) and Python 3.
"""

import base64
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
# designer/js/: the engine's bridge, the editor and its bold, italic and
# underline, the drawing and its display copy of the receipt, the print
# view, the caret and the editor's columns, the preview and the editor
# following each other, the keyboard beyond the editor, the conversions, the
# example values, the page's wiring and its controls
SCRIPTS = ["engine.js", "editor.js", "emphasis.js", "drawing.js", "display.js", "print.js", "caret.js",
           "follow.js", "keys.js", "convert.js", "examples.js", "page.js", "controls.js"]


# The receipt font's faces for the scripts Arial lacks, in designer.css's
# @font-face rules (@SCRIPT_FACES@ there): each Noto face, whether it has a
# Bold, and the blocks it draws. A face's PostScript names are its name
# without spaces and "-Regular" or "-Bold".
SCRIPT_FACES = [
    ("Noto Sans Arabic", True, "U+0600-06FF, U+0750-077F, U+08A0-08FF, U+FB50-FDFF, U+FE70-FEFF"),
    ("Noto Sans Thai", True, "U+0E00-0E7F"),
    ("Noto Sans Lao", True, "U+0E80-0EFF"),
    ("Noto Sans Khmer", True, "U+1780-17FF, U+19E0-19FF"),
    ("Noto Sans Myanmar", True, "U+1000-109F"),
    ("Noto Sans Devanagari", True, "U+0900-097F"),
    ("Noto Sans Bengali", True, "U+0980-09FF"),
    ("Noto Sans Gurmukhi", True, "U+0A00-0A7F"),
    ("Noto Sans Gujarati", True, "U+0A80-0AFF"),
    ("Noto Sans Tamil", True, "U+0B80-0BFF"),
    ("Noto Sans Telugu", True, "U+0C00-0C7F"),
    ("Noto Sans Kannada", True, "U+0C80-0CFF"),
    ("Noto Sans Malayalam", True, "U+0D00-0D7F"),
    ("Noto Sans Sinhala", True, "U+0D80-0DFF"),
    ("Noto Sans Georgian", True, "U+10A0-10FF, U+1C90-1CBF, U+2D00-2D2F"),
    ("Noto Sans Armenian", True, "U+0530-058F"),
    ("Noto Sans Ethiopic", True, "U+1200-139F, U+2D80-2DDF"),
    ("Noto Sans", True, "U+20B6-20BE"),
    ("Noto Sans Oriya", True, "U+0B00-0B7F"),
    ("Noto Sans Thaana", True, "U+0780-07BF"),
    ("Noto Sans Syriac", False, "U+0700-074F, U+0860-086F"),
    ("Noto Sans Canadian Aboriginal", True, "U+1400-167F, U+18B0-18FF"),
    ("Noto Sans Mongolian", False, "U+1800-18AF"),
    ("Noto Sans NKo", False, "U+07C0-07FF"),
    ("Noto Sans Adlam", True, "U+1E900-1E95F"),
    ("Noto Sans Tifinagh", False, "U+2D30-2D7F"),
    ("Noto Sans Cherokee", True, "U+13A0-13FF, U+AB70-ABBF"),
    ("Noto Sans Ol Chiki", True, "U+1C50-1C7F"),
    ("Noto Sans Meetei Mayek", True, "U+AAE0-AAFF, U+ABC0-ABFF"),
    ("Noto Serif Tibetan", True, "U+0F00-0FFF"),
]


def script_faces():
    """The @font-face rules of SCRIPT_FACES: the Regular face of each, and
    the Bold, with font-weight: bold, of those that have one."""
    rule = '@font-face{font-family:"GenXml Arial";%ssrc:local("%s"),local("%s");unicode-range:%s}\n'
    regular = [rule % ("", face, face.replace(" ", "") + "-Regular", blocks) for face, _, blocks in SCRIPT_FACES]
    bold = [rule % ("font-weight:bold;", face + " Bold", face.replace(" ", "") + "-Bold", blocks)
            for face, has_bold, blocks in SCRIPT_FACES if has_bold]
    return "".join(regular + bold)


def compile_engine(work):
    """The tool's run, as main() with an argument vector, on an in-memory
    file system; the runtime stays up between runs. Returns the engine's
    script with its WebAssembly module gzipped, in Base85."""
    emxx = shutil.which("em++")
    if not emxx:
        sys.exit("designer/build.py: em++ not found (Debian: apt-get install emscripten)")
    env = dict(os.environ)
    # Debian's emcc runs its JavaScript tools with the installed node, which
    # finds their modules only here.
    if os.path.isdir("/usr/share/nodejs"):
        env["NODE_PATH"] = "/usr/share/nodejs" + (os.pathsep + env["NODE_PATH"] if env.get("NODE_PATH") else "")
    src = os.path.join(ROOT, "src")
    sources = sorted(os.path.join(src, f) for f in os.listdir(src) if f.endswith(".cpp"))
    sources.append(os.path.join(HERE, "engine_geometry.cpp"))
    out = os.path.join(work, "engine.js")
    cmd = [emxx, "-std=c++20", "-Oz", "-fno-exceptions", "-fno-rtti",
           "-Wall", "-Wextra", "-Wpedantic", "-I", src, *sources, "-o", out,
           "-sMODULARIZE=1", "-sEXPORT_NAME=GenXmlEngine",
           "-sINVOKE_RUN=0", "-sEXIT_RUNTIME=0", "-sFORCE_FILESYSTEM=1",
           "-sEXPORTED_RUNTIME_METHODS=['callMain','FS','UTF8ToString']",
           "-sINITIAL_MEMORY=16777216", "-sALLOW_MEMORY_GROWTH=0",
           # 3 KB less of Emscripten's script: no code for Node.js, and none
           # that reads settings the page does not hand over (startEngine()
           # in js/engine.js: these five)
           "-sENVIRONMENT=web",
           "-sINCOMING_MODULE_JS_API=['wasmBinary','thisProgram','noInitialRun','print','printErr']"]
    print("+ " + " ".join(cmd), flush=True)
    subprocess.run(cmd, check=True, env=env, cwd=work)
    with open(out, encoding="utf-8") as f:
        js = f.read()
    with open(os.path.join(work, "engine.wasm"), "rb") as f:
        # gzip halves the module (its width and name tables most of all);
        # the page unpacks it with the browser's own DecompressionStream.
        # No time stamp in the header, so that a build is the same bytes.
        # Base85 (RFC 1924's digits: no quote or backslash) takes 5 characters
        # for 4 bytes, Base64 5.33: 8 KB less of the page.
        wasm = base64.b85encode(gzip.compress(f.read(), 9, mtime=0)).decode()
    # The module's bytes travel with the script and are handed to the engine
    # as wasmBinary: nothing is fetched, not even a data: URL.
    return js + "\nvar GEN_XML_WASM_GZIP = \"" + wasm + "\";\n"


def read(name):
    with open(os.path.join(HERE, name), encoding="utf-8") as f:
        return f.read()


# a string in quotes, on one line
QUOTED = re.compile(r"'(?:[^'\\]|\\.)*'|\"(?:[^\"\\]|\\.)*\"")


def strip_comments(text, name, script):
    """The page must stay under 300 KB (test_designer.py) and the engine's
    module takes most of that, so the page's own script and style go in
    without what no browser reads: their comments, indentation and blank
    lines (the sources keep them, for people). Line breaks stay, so that no
    statement runs into the next.

    Only whole lines are taken out: a line whose first characters are /*
    opens a comment (in a script, so does one starting with //), since
    neither starts a string, a regular expression or any other token, and no
    token of these files runs on into the next line: there is no template
    literal (`...`), no string continued by a backslash and no comment
    opened after code that goes on over lines: the build stops if one
    appears (runs_on). A // after code stays: telling it from a URL or a
    regular expression would take a tokeniser."""
    kept = []
    comment = False
    for number, line in enumerate(text.split("\n"), 1):
        line = line.strip(" \t\r")
        while comment or line.startswith("/*"):
            end = line.find("*/", 0 if comment else 2)
            if end < 0:
                comment, line = True, ""
                break
            comment, line = False, line[end + 2:].lstrip(" \t")
        if not line or (script and line.startswith("//")):
            continue
        if runs_on(line, script):
            sys.exit("designer/build.py: %s:%d: a comment, a string or a template literal may run on into the "
                     "next line, which strip_comments() cannot tell" % (name, number))
        kept.append(line)
    return "\n".join(kept) + "\n"


def runs_on(line, script):
    """Whether a line of code may end inside a comment, a string or a
    template literal: a guess that errs towards yes (a /* in a string
    counts)."""
    if line.endswith("\\") or (script and QUOTED.sub("", line).count("`") % 2):
        return True
    start = line.find("/*")
    while start >= 0:
        end = line.find("*/", start + 2)
        if end < 0:
            return True
        start = line.find("/*", end + 2)
    return False


def inline_script(js):
    # nothing in a script may end the element early
    return js.replace("</script", "<\\/script").replace("<!--", "<\\!--")


def sha256(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode() + "'"


def main():
    out_dir = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-designer"))
    work = os.path.join(out_dir, "engine")
    page_dir = os.path.join(out_dir, "designer")
    os.makedirs(work, exist_ok=True)
    os.makedirs(page_dir, exist_ok=True)

    engine = inline_script(compile_engine(work))
    with open(os.path.join(ROOT, "examples", "shop.txt"), encoding="utf-8") as f:
        example = f.read()
    # The page's script: its parts, plain scripts in one file (a page opened
    # from disk cannot load modules), in this order; the engine's bridge first.
    parts = [strip_comments(read(os.path.join("js", name)), name, True) for name in SCRIPTS]
    script = inline_script("'use strict';\nconst EXAMPLE_LAYOUT = " + json.dumps(example) + ";\n" + "".join(parts))
    # Scripts: these two only, and WebAssembly. Styles inline (the receipt's
    # own attributes among them). Images only as data: (the logo); no
    # connections, frames other than the receipt's, forms or fonts from
    # anywhere (fonts come from this computer, by local()).
    csp = "; ".join([
        "default-src 'none'",
        "script-src " + sha256(engine) + " " + sha256(script) + " 'wasm-unsafe-eval'",
        "style-src 'unsafe-inline'",
        "img-src data: blob:",
        "font-src 'none'",
        "connect-src 'none'",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    page = read("index.html")
    style = read("designer.css").replace("@SCRIPT_FACES@\n", script_faces(), 1)
    for key, value in (("@CSP@", csp), ("@STYLE@", strip_comments(style, "designer.css", False))):
        page = page.replace(key, value, 1)
    # the scripts last, so that nothing inside them is taken for a placeholder
    head, rest = page.split("@ENGINE@", 1)
    middle, tail = rest.split("@SCRIPT@", 1)
    page = head + engine + middle + script + tail
    target = os.path.join(page_dir, "index.html")
    with open(target, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)
    print("designer: %s (%d bytes)" % (target, len(page.encode("utf-8"))))


if __name__ == "__main__":
    main()
