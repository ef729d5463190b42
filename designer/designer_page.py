#!/usr/bin/python3
"""What the designer's browser tests share: the page in headless Chromium
driven by Selenium or, with BROWSER=firefox, in headless Firefox driven
over Marionette behind the same Selenium WebDriver (marionette.py), the
command-line tool to compare with, small files made by hand, and the ways
of driving the page (opening, typing, saving, waiting for the redraw). The
tests are in test_designer.py (the engine's bytes, the drawing, safety),
test_designer_use.py (the page in use: keyboard, screen sizes, help),
test_designer_convert.py (conversions, the print view) and
test_designer_editor.py (the editor's marks, right-to-left rows)."""


import base64
import http.server
import json
import os
import shutil
import struct
import subprocess
import tempfile
import threading
import time
import unittest
import xml.parsers.expat
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.common.exceptions import NoAlertPresentException

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GEN_XML = os.path.abspath(os.environ.get("GEN_XML", os.path.join(ROOT, "build", "gen_xml")))
PAGE = os.path.abspath(os.environ.get("DESIGNER", os.path.join(ROOT, "build-designer", "designer", "index.html")))
SCREENSHOT = os.environ.get("SCREENSHOT", os.path.join(os.path.dirname(PAGE), "..", "designer.png"))
SHOP = os.path.join(ROOT, "examples", "shop.txt")
LOGO_BMP = os.path.join(ROOT, "examples", "logo.bmp")
LOGO_PNG = os.path.join(ROOT, "docs", "example-receipt.png")
# the window sizes the page's layout is tried at: a small laptop's, the
# commonest and a large screen's (CSS pixels)
SIZES = [(1093, 615), (1366, 768), (1920, 1080)]


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def png(width, height, rgb):
    """A PNG of one colour, written by hand (zlib and the PNG chunk layout)."""
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def well_formed(data):
    """Whether an XML parser (Python's expat) takes the bytes."""
    try:
        xml.parsers.expat.ParserCreate().Parse(data, True)
        return True
    except xml.parsers.expat.ExpatError:
        return False


def run_tool(workdir, layout, logo=None):
    """The command-line tool on the same files, run in the layout's folder
    on its name, as the page runs its engine on an opened file: (receipt
    bytes, standard error lines, status)."""
    receipt = os.path.join(workdir, "cli-receipt.svg")
    if os.path.exists(receipt):
        os.remove(receipt)
    args = [GEN_XML, receipt, os.path.basename(layout)] + ([logo] if logo else [])
    proc = subprocess.run(args, capture_output=True, cwd=os.path.dirname(layout))
    err = proc.stderr.decode("utf-8", "replace").splitlines()
    data = read_bytes(receipt) if os.path.exists(receipt) else None
    return data, err, proc.returncode


BROWSER = os.environ.get("BROWSER", "chromium")
FIREFOX = BROWSER == "firefox"


def start_browser(download_dir):
    """Headless Chromium (Selenium and chromedriver) or, with BROWSER=firefox,
    headless Firefox (over Marionette): the same WebDriver either way."""
    if FIREFOX:
        from marionette import Firefox
        return Firefox(download_dir)
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-default-apps", "--user-data-dir=" + tempfile.mkdtemp(prefix="designer-chromium-"),
                "--window-size=1500,900", "--force-device-scale-factor=1"):
        options.add_argument(arg)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
                              options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": download_dir})
    return driver


def browser_with_fonts(tmp, font_dirs):
    """Headless Chromium, or Firefox, that sees only the fonts in `font_dirs`."""
    conf = os.path.join(tmp, "fonts.conf")
    with open(conf, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>' +
                "".join("<dir>%s</dir>" % d for d in font_dirs) +
                "<cachedir>%s/cache</cachedir></fontconfig>\n" % tmp)
    env = dict(os.environ, FONTCONFIG_FILE=conf)
    if FIREFOX:
        from marionette import Firefox
        driver = Firefox(env=env)
    else:
        driver = chromium_with_env(tmp, env)
    driver.get("file://" + PAGE)
    deadline = time.time() + 20
    while time.time() < deadline and not driver.execute_script("return window.designer && designer.state().draws"):
        time.sleep(0.05)
    return driver


def chromium_with_env(tmp, env):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--user-data-dir=" + os.path.join(tmp, "profile")):
        options.add_argument(arg)
    return webdriver.Chrome(
        service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver", env=env), options=options)


def network_requests(driver):
    """The requests to anywhere but this disk and the page's own data since
    the last call: from Chromium's own log, or those Firefox saw its pages
    make."""
    if FIREFOX:
        return [url for url in driver.requests_made() if url.startswith(("http:", "https:", "ws:", "wss:"))]
    asked, blocked = {}, set()
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        params = message.get("params", {})
        if message["method"] == "Network.requestWillBeSent":
            url = params["request"]["url"]
            if url.startswith(("http:", "https:", "ws:", "wss:", "ftp:")):
                asked[params["requestId"]] = url
        elif message["method"] == "Network.loadingFailed" and params.get("blockedReason"):
            blocked.add(params["requestId"])
    return [url for rid, url in asked.items() if rid not in blocked]


class CountingServer:
    """A web server on this computer that only counts what is asked of it:
    the address markup in a layout points at."""

    def __init__(self):
        hits = self.hits = []

        class Handler(http.server.BaseHTTPRequestHandler):
            timeout = 2

            def do_GET(self):
                hits.append(self.path)
                self.send_response(204)
                self.end_headers()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class DesignerPage:
    """The page, one browser per test class."""

    @classmethod
    def setUpClass(cls):
        if not os.path.exists(PAGE):
            raise unittest.SkipTest("no designer page at " + PAGE + " (designer/build.py builds it)")
        cls.tmp = tempfile.mkdtemp(prefix="designer-test-")
        cls.downloads = os.path.join(cls.tmp, "downloads")
        os.makedirs(cls.downloads)
        cls.driver = start_browser(cls.downloads)
        cls.load_page()

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    @classmethod
    def load_page(cls, keep=False):
        """A fresh page; unless keep, without what an earlier page kept in
        the browser (each test starts from the example layout)."""
        if not keep and cls.driver.current_url.startswith("file:"):
            cls.driver.execute_script("localStorage.clear()")
        cls.driver.get("file://" + PAGE)
        if not keep:
            cls.driver.execute_script("localStorage.clear()")
        deadline = time.time() + 20
        while time.time() < deadline:
            state = cls.driver.execute_script("return window.designer && designer.state()")
            if state and state["draws"] > 0:
                return
            time.sleep(0.05)
        raise AssertionError("the designer did not draw its first receipt")

    # ---- driving the page

    def viewport(self, width, height):
        """The window's inner size, in CSS pixels at one device pixel each."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        time.sleep(0.2)

    def script(self, js, *args):
        return self.driver.execute_script(js, *args)

    def find(self, selector):
        return self.driver.find_element(By.CSS_SELECTOR, selector)

    def draws(self):
        return self.driver.execute_script("return designer.state().draws")

    def wait_drawn(self, before):
        deadline = time.time() + 10
        while time.time() < deadline:
            state = self.driver.execute_script("return designer.state()")
            if state["draws"] > before and not state["pending"]:
                return state
            time.sleep(0.02)
        self.fail("no redraw after the change")

    def write(self, name, data):
        path = os.path.join(self.tmp, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def open_layout(self, path):
        before = self.draws()
        self.find("#open-layout").send_keys(path)
        return self.wait_drawn(before)

    def set_logo(self, path):
        before = self.draws()
        if path:
            self.find("#logo").send_keys(path)
        elif self.find("#no-logo").is_enabled():
            self.find("#no-logo").click()
        else:
            return None
        return self.wait_drawn(before)

    def type_layout(self, text):
        """Types the text into the editor, key by key (a TAB as the TAB key)."""
        area = self.find("#layout")
        self.driver.execute_script("arguments[0].value = ''; arguments[0].focus()", area)
        before = self.draws()
        area.send_keys(text)
        return self.wait_drawn(before)

    def set_layout_text(self, text):
        before = self.draws()
        self.driver.execute_script(
            "const a = document.getElementById('layout'); a.value = arguments[0];"
            "a.dispatchEvent(new Event('input'));", text)
        return self.wait_drawn(before)

    def toggle(self, selector, on):
        box = self.find(selector)
        if box.is_selected() != on:
            before = self.draws()
            box.click()
            self.wait_drawn(before)

    def saved_receipt(self, question=None):
        """The receipt "Save receipt" downloads. A broken receipt's button
        asks first: question=True accepts, False declines (None returned),
        None expects no question."""
        return self.download("#save", "receipt.svg", question)

    def answer_question(self, accept):
        """The text of the question the page asks, answered; None when it
        asks none."""
        try:
            alert = self.driver.switch_to.alert
        except NoAlertPresentException:
            return None
        text = alert.text
        alert.accept() if accept else alert.dismiss()
        return text

    def download(self, button, name=None, question=None):
        """Clicks the button and returns the bytes of the one file it
        downloads (which must be called name, when one is given)."""
        for old in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, old))
        self.find(button).click()
        asked = self.answer_question(bool(question))
        self.assertEqual(asked is not None, question is not None, asked)
        if question is False:
            time.sleep(0.3)
            self.assertEqual([n for n in os.listdir(self.downloads) if not n.startswith(".")], [])
            return None
        deadline = time.time() + 10
        while time.time() < deadline:
            names = [n for n in os.listdir(self.downloads) if not n.startswith(".")]
            # (a download under way: Chromium's name.crdownload, Firefox's name.part)
            if len(names) == 1 and not names[0].endswith((".crdownload", ".part")):
                if name is not None:
                    self.assertEqual(names[0], name)
                return read_bytes(os.path.join(self.downloads, names[0]))
            time.sleep(0.05)
        self.fail("%s downloaded nothing" % button)

    def warnings(self):
        """The warning list: (first line, second line or None, line data)."""
        return self.driver.execute_script(
            "return [...document.querySelectorAll('#warnings li')].map(li => ["
            "li.querySelector('.first').textContent,"
            "li.querySelector('.detail') ? li.querySelector('.detail').textContent : null,"
            "li.dataset.line ? Number(li.dataset.line) : 0])")

    def marked_lines(self, kind):
        return self.driver.execute_script(
            "return [...document.querySelectorAll('#backdrop > div')].map((d, i) => "
            "d.classList.contains('mark-' + arguments[0]) ? i + 1 : 0).filter(n => n)", kind)

    def marked_baselines(self, kind):
        return self.driver.execute_script(
            "const d = document.getElementById('paper').contentDocument;"
            "return [...d.querySelectorAll('rect.row-' + arguments[0])].map(r => Number(r.dataset.y))", kind)

    def rows(self):
        return {row["y"]: row for row in self.driver.execute_script("return designer.measureRows()")}

    def drawn_texts(self):
        return self.driver.execute_script(
            "const d = document.getElementById('paper').contentDocument;"
            "return [...d.querySelectorAll('svg text')].map(t => [t.id, Number(t.getAttribute('y')), t.textContent])")

    PRINT_PIXELS = """
        // the print view's tiles, one below the other: [width, height, grey per dot]
        const tiles = [...document.querySelectorAll('#print canvas')];
        const w = tiles[0].width, h = tiles.reduce((s, c) => s + c.height, 0);
        const out = new Uint8Array(w * h);
        let top = 0;
        for (const c of tiles) {
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            for (let k = 0; k < c.width * c.height; k++)
                out[top * w + k] = (d[4 * k] === d[4 * k + 1] && d[4 * k] === d[4 * k + 2]) ? d[4 * k] : 128;
            top += c.height;
        }
        let s = '';
        for (let i = 0; i < out.length; i += 32768) s += String.fromCharCode.apply(null, out.subarray(i, i + 32768));
        return [w, h, btoa(s)];"""

    def print_pixels(self):
        """The print view as (width, height, rows of greys, 0 to 255)."""
        w, h, data = self.driver.execute_script(self.PRINT_PIXELS)
        data = base64.b64decode(data)
        return w, h, [data[y * w:(y + 1) * w] for y in range(h)]
