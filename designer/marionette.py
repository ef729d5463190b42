#!/usr/bin/python3
"""Firefox for the designer's browser tests and benchmark, driven over its
own remote protocol, Marionette (JSON over TCP, what `firefox --marionette`
listens with), behind Selenium's WebDriver: the tests call the same
find_element, execute_script, send_keys, ActionChains and alerts in Firefox
as in Chromium. Needs nothing but the distribution's Firefox and Python's
Selenium package (no geckodriver).

Marionette speaks WebDriver's commands under its own names; a message is
its JSON's length in decimal, a colon and the JSON: [0, id, name, parameters]
asked, [1, id, error, result] answered. The few Chromium DevTools commands
the tests send are done the Firefox way (execute_cdp_cmd below)."""

import json
import os
import shutil
import socket
import subprocess
import tempfile
import time

from selenium.webdriver.remote.file_detector import UselessFileDetector
from selenium.webdriver.remote.webdriver import WebDriver

# Selenium's command names -> Marionette's (each "WebDriver:" and the name)
COMMANDS = {selenium: "WebDriver:" + marionette for selenium, marionette in (pair.split("=") for pair in """
    newSession=NewSession get=Navigate refresh=Refresh getCurrentUrl=GetCurrentURL getTitle=GetTitle
    getPageSource=GetPageSource findElement=FindElement findElements=FindElements
    findChildElement=FindElement findChildElements=FindElements w3cExecuteScript=ExecuteScript
    w3cExecuteScriptAsync=ExecuteAsyncScript clickElement=ElementClick clearElement=ElementClear
    sendKeysToElement=ElementSendKeys getElementText=GetElementText getElementTagName=GetElementTagName
    getElementRect=GetElementRect getElementAttribute=GetElementAttribute
    getElementProperty=GetElementProperty getElementValueOfCssProperty=GetElementCSSValue
    isElementSelected=IsElementSelected isElementEnabled=IsElementEnabled
    w3cGetActiveElement=GetActiveElement actions=PerformActions clearActionState=ReleaseActions
    w3cGetAlertText=GetAlertText w3cAcceptAlert=AcceptAlert w3cDismissAlert=DismissAlert
    w3cSetAlertValue=SendAlertText screenshot=TakeScreenshot setWindowRect=SetWindowRect
    getWindowRect=GetWindowRect switchToFrame=SwitchToFrame switchToParentFrame=SwitchToParentFrame
    w3cGetCurrentWindowHandle=GetWindowHandle w3cGetWindowHandles=GetWindowHandles
    setTimeouts=SetTimeouts getTimeouts=GetTimeouts printPage=Print""".split())}

# A profile for tests: no first-run pages, updates, reports or lookups of
# its own (so that every request the network log holds is the page's), and
# downloads saved without a question.
PREFS = {
    "browser.shell.checkDefaultBrowser": False, "browser.startup.page": 0,
    "browser.startup.homepage_override.mstone": "ignore", "startup.homepage_welcome_url": "about:blank",
    "browser.aboutwelcome.enabled": False, "browser.newtabpage.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False, "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.enabled": False, "app.update.disabledForTesting": True, "app.update.auto": False,
    "browser.safebrowsing.malware.enabled": False, "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False, "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False, "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False, "extensions.blocklist.enabled": False,
    "services.settings.server": "data:,#remote-settings-dummy/v1", "browser.region.network.url": "",
    "browser.search.update": False, "media.gmp-manager.url": "", "network.dns.disablePrefetch": True,
    "network.prefetch-next": False, "network.http.speculative-parallel-limit": 0,
    "browser.download.folderList": 2, "browser.download.useDownloadDir": True,
    "browser.download.always_ask_before_handling_new_types": False, "browser.download.alwaysOpenPanel": False,
    "browser.download.panel.shown": True, "browser.download.start_downloads_in_tmp_dir": False,
    "layout.css.devPixelsPerPx": "1.0", "ui.prefersReducedMotion": 1,
}

# chrome-privileged scripts: the page's requests to the network and the
# errors of its console, the download folder
RECORD_REQUESTS = """
if (!window.designerRequests) {
    window.designerRequests = [];
    Services.obs.addObserver({observe(subject) {
        const channel = subject.QueryInterface(Ci.nsIHttpChannel);
        if (channel.loadInfo && channel.loadInfo.browsingContextID)
            window.designerRequests.push(channel.URI.asciiSpec);
    }}, 'http-on-modify-request');
}"""
TAKE_REQUESTS = "const r = window.designerRequests.splice(0); return r;"
CONSOLE_ERRORS = """
const out = [];
for (const m of Services.console.getMessageArray() || []) {
    if (!(m instanceof Ci.nsIScriptError) || m.isFromChromeContext || !m.innerWindowID) continue;
    if (m.flags & (Ci.nsIScriptError.warningFlag | Ci.nsIScriptError.infoFlag)) continue;
    out.push({level: 'SEVERE', message: m.sourceName + ' ' + m.errorMessage, timeStamp: m.timeStamp});
}
Services.console.reset();
return out;"""
DOWNLOAD_DIR = "Services.prefs.setStringPref('browser.download.dir', arguments[0]);"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class MarionetteConnection:
    """Selenium's command executor, sending each command to Marionette."""

    def __init__(self, port, process):
        deadline = time.time() + 60
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=5)
                break
            except OSError:
                if process.poll() is not None or time.time() > deadline:
                    raise RuntimeError("Firefox did not open Marionette on port %d" % port)
                time.sleep(0.2)
        self.sock.settimeout(None)
        self.buffer = b""
        self.next_id = 0
        hello = self.receive()
        if hello.get("marionetteProtocol") != 3:
            raise RuntimeError("unexpected Marionette greeting: %r" % hello)

    def receive(self):
        while b":" not in self.buffer:
            self.more()
        length, _, rest = self.buffer.partition(b":")
        while len(rest) < int(length):
            self.buffer = length + b":" + rest
            self.more()
            length, _, rest = self.buffer.partition(b":")
        self.buffer = rest[int(length):]
        return json.loads(rest[:int(length)])

    def more(self):
        data = self.sock.recv(1 << 20)
        if not data:
            raise ConnectionError("Firefox closed Marionette")
        self.buffer += data

    def send(self, name, params):
        """One command, its result (raises RuntimeError on no result)."""
        self.next_id += 1
        data = json.dumps([0, self.next_id, name, params]).encode()
        self.sock.sendall(str(len(data)).encode() + b":" + data)
        while True:
            message = self.receive()
            if message[0] == 1 and message[1] == self.next_id:
                return message[2], message[3]

    def close(self):
        self.sock.close()

    def execute(self, command, params):
        """Selenium's command, answered as a WebDriver server answers."""
        params = dict(params or {})
        params.pop("sessionId", None)
        if command == "newSession":
            params = {"unhandledPromptBehavior": "ignore", "strictFileInteractability": False,
                      "pageLoadStrategy": "normal"}
        elif command in ("findChildElement", "findChildElements"):
            params["element"] = params.pop("id")
        elif command == "screenshot":
            params = {"full": False, "hash": False, "scroll": False}
        elif command == "quit":
            self.send("WebDriver:DeleteSession", {})
            self.send("Marionette:Quit", {"flags": ["eForceQuit"]})
            return {"value": None}
        if command not in COMMANDS:
            raise NotImplementedError("no Marionette command for Selenium's " + command)
        error, result = self.send(COMMANDS[command], params)
        if error:
            return {"status": error["error"], "value": error, "message": error.get("message", "")}
        if command == "newSession":
            return {"value": result}
        if isinstance(result, dict) and list(result) == ["value"]:
            result = result["value"]
        return {"status": 0, "value": result}


class Firefox(WebDriver):
    """Headless Firefox ESR with a fresh profile, as a Selenium WebDriver."""

    def __init__(self, download_dir=None, width=1500, height=900, env=None):
        self.profile = tempfile.mkdtemp(prefix="designer-firefox-")
        port = free_port()
        prefs = dict(PREFS, **{"marionette.port": port, "browser.download.dir": download_dir or self.profile})
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in prefs.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        binary = shutil.which("firefox-esr") or shutil.which("firefox") or "/usr/bin/firefox-esr"
        env = dict(env or os.environ, MOZ_HEADLESS="1", MOZ_CRASHREPORTER_DISABLE="1")
        self.process = subprocess.Popen(
            [binary, "--marionette", "--headless", "--remote-allow-system-access", "--no-remote",
             "--profile", self.profile, "about:blank"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            super().__init__(command_executor=MarionetteConnection(port, self.process),
                             file_detector=UselessFileDetector())
            self.chrome(RECORD_REQUESTS)
            self.set_viewport(width, height)
        except BaseException:
            self.process.kill()
            raise

    def chrome(self, script, *args):
        """A script run with the browser's own privileges."""
        connection = self.command_executor
        connection.send("Marionette:SetContext", {"value": "chrome"})
        try:
            error, result = connection.send("WebDriver:ExecuteScript", {"script": script, "args": list(args)})
        finally:
            connection.send("Marionette:SetContext", {"value": "content"})
        if error:
            raise RuntimeError("chrome script: %s" % error.get("message"))
        return result.get("value") if isinstance(result, dict) else result

    def set_download_dir(self, path):
        self.chrome(DOWNLOAD_DIR, path)

    def requests_made(self):
        """The http(s) requests of pages since the last call."""
        return self.chrome(TAKE_REQUESTS)

    def get_log(self, kind):
        if kind == "browser":
            return self.chrome(CONSOLE_ERRORS)
        raise NotImplementedError("Firefox keeps no %s log for WebDriver" % kind)

    def execute_cdp_cmd(self, cmd, params):
        """The Chromium DevTools commands the tests send, done in Firefox."""
        if cmd == "Emulation.setDeviceMetricsOverride":
            self.set_viewport(params["width"], params["height"])
            return {}
        if cmd == "Browser.setDownloadBehavior":
            self.set_download_dir(params["downloadPath"])
            return {}
        raise NotImplementedError("no Firefox way for " + cmd)

    def set_viewport(self, width, height):
        """The window sized so that the page's viewport is width x height."""
        for _ in range(3):
            inner = self.execute_script("return [innerWidth, innerHeight]")
            if inner == [width, height]:
                return
            rect = self.get_window_rect()
            self.set_window_rect(width=rect["width"] + width - inner[0], height=rect["height"] + height - inner[1])

    def quit(self):
        try:
            super().quit()
        except (OSError, ConnectionError, RuntimeError):
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)
