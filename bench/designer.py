#!/usr/bin/python3
"""Benchmark the receipt designer: the time from one keystroke in the editor
to the redrawn preview, in headless Chromium or, with BROWSER=firefox, in
headless Firefox.

    [BROWSER=firefox] bench/designer.py [build-designer/designer/index.html] [rounds]

Each round replaces one character of a row in the middle of the layout (as
typing does: the text changed in place, then an input event) and measures,
in the page, until the preview is redrawn (the run, the drawing, the
warnings and marks in place) and until the next frame after it (painted).
Printed: the medians and the slowest tenth for a 100-row layout (plain,
with example values, in the print view with a logo), for a 1,000-row
layout (plain, with 500 warnings, and in the print view), the time a burst of 200 one-line
insertions into a 2,000-row layout takes to settle, and the size of the
page with its engine. Goals (median, painted): 100 rows under 16 ms, 1,000
rows under 50 ms, 1,000 rows with 500 warnings under 33 ms, 1,000 rows in the
print view under 100 ms.
"""

import os
import shutil
import statistics
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build-designer", "designer", "index.html"))
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 40



def layout(articles, warned=0):
    """A shop's long receipt: a header, the articles, totals and fields; the
    first `warned` articles too wide for the paper, each a warning."""
    rows = ["\tCorner Shop", "\t12 Main Street, Springfield", "\tcfg_hostname", "",
            "Receipt\t#\treceipt_id", "Date\t\tcharge_time_dmyy_hms"]
    rows += [("Article %d with a name much too long for the paper\t%dx\t%d.%02d" if i <= warned else
              "Article %d\t%dx\t%d.%02d") % (i, i % 4 + 1, i % 20, i % 100) for i in range(1, articles + 1)]
    rows += ["", "Total\t\tcharge_value_sign", "\tservercfg_receipt_text", "\tThank you!"]
    assert len(rows) == articles + 10
    return "\n".join(rows) + "\n"


# one keystroke: a digit of the price of the middle article replaced
MEASURE = """
const done = arguments[arguments.length - 1];
const area = document.getElementById('layout');
const round = arguments[0];
const lines = area.value.split('\\n');
const row = Math.floor(lines.length / 2);
let at = 0;
for (let i = 0; i < row; i++) at += lines[i].length + 1;
at += lines[row].length - 1;
document.addEventListener('designer-drawn', () => {
    const drawn = performance.now() - start;
    requestAnimationFrame(() => setTimeout(() => done([drawn, performance.now() - start]), 0));
}, {once: true});
const start = performance.now();
area.setRangeText(String(round % 10), at, at + 1, 'end');
area.dispatchEvent(new Event('input'));
"""

# a burst: 200 one-line insertions, one input event each, as fast as the
# page takes them; the time until the last is drawn and painted
BURST = """
const done = arguments[arguments.length - 1];
const area = document.getElementById('layout');
const start = performance.now();
for (let i = 0; i < 200; i++) {
    area.setRangeText('Inserted ' + i + '\\t\\t1.00\\n', 0, 0, 'end');
    area.dispatchEvent(new Event('input'));
}
(function wait() {
    if (designer.state().pending) { setTimeout(wait, 1); return; }
    requestAnimationFrame(() => setTimeout(() => done([performance.now() - start, designer.state().draws]), 0));
})();
"""


def set_layout(driver, text):
    driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        document.addEventListener('designer-drawn', () => done(), {once: true});
        const a = document.getElementById('layout');
        a.value = arguments[0];
        a.dispatchEvent(new Event('input'));""", text)


def start_browser():
    if os.environ.get("BROWSER") == "firefox":
        sys.path.insert(0, os.path.join(ROOT, "designer"))
        from marionette import Firefox
        return Firefox()
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--user-data-dir=" + tempfile.mkdtemp(prefix="designer-bench-"), "--window-size=1500,900"):
        options.add_argument(arg)
    return webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                            options=options)


def rounds(driver):
    drawn, painted = [], []
    for i in range(5):   # warm-up
        driver.execute_async_script(MEASURE, i)
    for i in range(ROUNDS):
        a, b = driver.execute_async_script(MEASURE, 100 + i)
        drawn.append(a)
        painted.append(b)
    return drawn, painted


def report(name, drawn, painted):
    tenth = lambda xs: sorted(xs)[int(len(xs) * 0.9)]
    print("%-36s drawn %6.1f ms (slowest tenth %6.1f)   painted %6.1f ms (slowest tenth %6.1f)" %
          (name, statistics.median(drawn), tenth(drawn), statistics.median(painted), tenth(painted)))


def main():
    if not os.path.exists(PAGE):
        sys.exit("bench: no designer at %s (build it: designer/build.py)" % PAGE)
    driver = start_browser()
    driver.set_script_timeout(300)
    try:
        driver.get("file://" + PAGE)
        driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            (function wait() { window.designer && designer.state().draws ? done() : setTimeout(wait, 20); })();""")
        print("designer benchmark: %s, %d cores, %d rounds" %
              (driver.capabilities.get("browserVersion", "Chromium"), os.cpu_count(), ROUNDS))
        set_layout(driver, layout(90))
        report("1. 100 rows, plain preview", *rounds(driver))
        driver.find_element("id", "examples").click()
        report("2. 100 rows, example values", *rounds(driver))
        driver.find_element("id", "examples").click()
        driver.find_element("id", "logo").send_keys(os.path.join(ROOT, "examples", "logo.bmp"))
        driver.find_element("id", "printed").click()
        report("3. 100 rows, print view, logo", *rounds(driver))
        driver.find_element("id", "printed").click()
        set_layout(driver, layout(990))
        report("4. 1,000 rows, plain preview", *rounds(driver))
        set_layout(driver, layout(990, warned=500))
        warned = driver.execute_script("return document.querySelectorAll('#warnings li[data-read]').length")
        report("4b. 1,000 rows, %d warnings" % warned, *rounds(driver))
        set_layout(driver, layout(990))
        driver.find_element("id", "printed").click()
        report("5. 1,000 rows, print view, logo", *rounds(driver))
        driver.find_element("id", "printed").click()
        set_layout(driver, layout(1990))
        before = driver.execute_script("return designer.state().draws")
        ms, draws = driver.execute_async_script(BURST)
        print("6. 200 insertions into 2,000 rows  settled and painted after %.0f ms, in %d redraws" %
              (ms, draws - before))
        size = os.path.getsize(PAGE)
        total = sum(os.path.getsize(os.path.join(os.path.dirname(PAGE), f)) for f in os.listdir(os.path.dirname(PAGE)))
        print("7. page and engine: %d bytes (%.1f KB), the whole folder %d bytes" % (size, size / 1024, total))
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
