#!/usr/bin/python3
"""Benchmark the receipt designer: the time from a change of a 100-row layout
to the redrawn preview, in headless Chromium.

    bench/designer.py [build-designer/designer/index.html] [rounds]

Each round changes one character of the layout in the editor (an input
event, as typing makes) and measures, in the page, until the preview is
redrawn (the run, the drawing, the warnings and marks in place) and until
the next frame after it (painted). Printed: the medians and the slowest
tenth, plain, with example values and as printed with a logo; and the size
of the page with its engine. Goal: under 50 ms to the painted frame.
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

# A shop's long receipt: a header, 90 articles, totals and fields.
rows = ["\tCorner Shop", "\t12 Main Street, Springfield", "\tcfg_hostname", "",
        "Receipt\t#\treceipt_id", "Date\t\tcharge_time_dmyy_hms"]
rows += ["Article %d\t%dx\t%d.%02d" % (i, i % 4 + 1, i % 20, i % 100) for i in range(1, 91)]
rows += ["", "Total\t\tcharge_value_sign", "\tservercfg_receipt_text", "\tThank you!"]
assert len(rows) == 100
LAYOUT = "\n".join(rows) + "\n"

MEASURE = """
const done = arguments[arguments.length - 1];
const area = document.getElementById('layout');
const round = arguments[0];
const text = area.value.replace(/^Article 45\\t[^\\n]*/m, 'Article 45\\t' + (round % 4 + 1) + 'x\\t' + round + '.50');
document.addEventListener('designer-drawn', () => {
    const drawn = performance.now() - start;
    requestAnimationFrame(() => setTimeout(() => done([drawn, performance.now() - start]), 0));
}, {once: true});
const start = performance.now();
area.value = text;
area.dispatchEvent(new Event('input'));
"""


def start_browser():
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
    print("%-34s drawn %6.1f ms (slowest tenth %6.1f)   painted %6.1f ms (slowest tenth %6.1f)" %
          (name, statistics.median(drawn), tenth(drawn), statistics.median(painted), tenth(painted)))


def main():
    if not os.path.exists(PAGE):
        sys.exit("bench: no designer at %s (build it: designer/build.py)" % PAGE)
    driver = start_browser()
    driver.set_script_timeout(30)
    try:
        driver.get("file://" + PAGE)
        driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            (function wait() { window.designer && designer.state().draws ? done() : setTimeout(wait, 20); })();""")
        print("designer benchmark: %s, %d cores, %d rounds, a 100-row layout" %
              (driver.capabilities.get("browserVersion", "Chromium"), os.cpu_count(), ROUNDS))
        driver.execute_script("document.getElementById('layout').value = arguments[0];", LAYOUT)
        report("1. plain preview", *rounds(driver))
        driver.find_element("id", "examples").click()
        report("2. with example values", *rounds(driver))
        driver.find_element("id", "examples").click()
        driver.find_element("id", "logo").send_keys(os.path.join(ROOT, "examples", "logo.bmp"))
        driver.find_element("id", "printed").click()
        report("3. as printed, with the logo", *rounds(driver))
        size = os.path.getsize(PAGE)
        total = sum(os.path.getsize(os.path.join(os.path.dirname(PAGE), f)) for f in os.listdir(os.path.dirname(PAGE)))
        print("4. page and engine: %d bytes (%.1f KB), the whole folder %d bytes" % (size, size / 1024, total))
    finally:
        driver.quit()


if __name__ == "__main__":
    main()
