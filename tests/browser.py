"""The page's files served from 127.0.0.1, and a browser to open them in each of three engines:
for the browser test (tests/web_play.py) and the browser benchmark (bench/webpage.py).

Every engine is one class with one interface: started on a new profile with a viewport of the
size given, it has `driver`, a Selenium WebDriver through which the test does everything, and
quit() and kill(). All three are Debian's own packages:

  Chromium   headless, through chromium-driver.
  Firefox    Firefox ESR, headless, through Marionette, its own remote protocol. Debian packages
             no geckodriver, which only translates WebDriver's HTTP commands into Marionette's,
             so Selenium's commands are carried over Marionette's socket here (MarionetteLink):
             the test's one set of calls drives Firefox as it drives the others.
  WebKit     WebKitGTK's MiniBrowser through WebKitWebDriver. MiniBrowser has no headless mode:
             it gets a private Xvfb of its own.

Each is ended by the PIDs it was started with: the driver (or Firefox) leads a process group of
its own, which holds the browser and its helpers, so that they end together even when the
browser no longer answers (Firefox's crash helper, which leaves the group, ends when Firefox
does); Xvfb by its own PID. Each is added to the list `started`, when given,
before it starts, so that a watchdog can end what is there (each has kill()).
"""

import glob
import json
import os
import re
import signal
import socket
import subprocess
import sys
import time
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service as ChromeService
from selenium.webdriver.remote.command import Command
from selenium.webdriver.webkitgtk.options import Options as WebKitOptions
from selenium.webdriver.webkitgtk.service import Service as WebKitService

from waiting import limit


# Python's http.server whose answers all say Cache-Control: no-store, as some servers send.
NO_STORE_SERVER = """
import functools, http.server, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()
http.server.test(HandlerClass=functools.partial(Handler, directory=sys.argv[1]), port=0,
                 bind="127.0.0.1")
"""


class Server:
    """python3 -m http.server on a free port of 127.0.0.1; with no_store, every answer says
    Cache-Control: no-store."""

    def __init__(self, folder, started=None, no_store=False):
        served = ["-c", NO_STORE_SERVER, str(folder)] if no_store else [
            "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", str(folder)]
        self.process = subprocess.Popen(
            [sys.executable, "-u", *served],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if started is not None:
            started.append(self)
        line = self.process.stdout.readline()
        found = re.search(r"port (\d+)", line)
        if not found:
            self.stop()
            raise RuntimeError(f"the web server did not start: {line!r}")
        self.url = f"http://127.0.0.1:{found.group(1)}/"

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.kill()

    def kill(self):
        self.process.kill()
        self.process.wait()


def end_group(process):
    """Ends the process group a process leads (start_new_session), and waits for its leader."""
    if process and process.returncode is None:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


def wait_until(condition, seconds, what):
    """The first true value of condition(); after `seconds` (scaled, waiting.limit) it fails."""
    end = time.monotonic() + limit(seconds)
    while not (found := condition()):
        if time.monotonic() > end:
            raise RuntimeError(f"{what} after {seconds} s")
        time.sleep(0.05)
    return found


class Engine:
    """What the three have in common. `name` is what the test's output calls the engine; `cdp`
    says whether Chromium's DevTools protocol is there (driver.execute_cdp_cmd), for what only
    Chromium can be asked: its accessibility tree, touches, the network's speed."""

    name = ""
    cdp = False
    forced_refresh = False  # WebDriver's Refresh bypasses the caches and the service worker
    # WebDriver's computed label of an element with a description (aria-describedby) and no
    # label of its own is not its accessible name.
    unnamed_described = False
    background_tab_hidden = False  # a tab WebDriver opens stays behind the one shown
    driver = None

    def fit_viewport(self, width, height):
        """The window sized so that the page's viewport is width x height CSS pixels, whatever
        the engine's own toolbars take."""
        def inner():
            return self.driver.execute_script("return [innerWidth, innerHeight];")
        # The page may learn of a new size a moment after the window has it: each try waits.
        for _ in range(3):
            now, rect = inner(), self.driver.get_window_rect()
            if now == [width, height]:
                return
            self.driver.set_window_rect(width=rect["width"] + width - now[0],
                                        height=rect["height"] + height - now[1])
            try:
                wait_until(lambda: inner() == [width, height], 10, "")
                return
            except RuntimeError:
                pass
        raise RuntimeError(f"{self.name}'s viewport is {inner()}, not {width} x {height}")

    def quit(self):
        """Closes the browser, then ends by their PIDs whatever of it is left."""
        try:
            self.driver.quit()
            self.closed()
        finally:
            self.kill()

    def closed(self):
        """After WebDriver's Quit: waits for the driver to end (its service stopped)."""
        self.service.stop()

    def kill(self):
        """Ends the browser, its driver and what they started, by their PIDs."""
        raise NotImplementedError


class Chromium(Engine):
    """Headless Chromium on the profile folder given (a new one each time: nothing cached).

    storage_refused: the profile blocks all site data, so that IndexedDB refuses to open, as in
    a private window that keeps no storage. console: the page's console can be read. phone:
    Chromium's mobile emulation of a phone of that size in CSS pixels (width, height), with
    touch, in place of the viewport."""

    name = "Chromium"
    cdp = True

    def __init__(self, profile, viewport, storage_refused=False, console=False,
                 started=None, phone=None):
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync",
                     f"--window-size={viewport[0]},{viewport[1]}", f"--user-data-dir={profile}"):
            options.add_argument(flag)
        if storage_refused:
            options.add_experimental_option(
                "prefs", {"profile.default_content_setting_values.cookies": 2})
        if phone:
            options.add_experimental_option("mobileEmulation", {
                "deviceMetrics": {"width": phone[0], "height": phone[1], "pixelRatio": 3,
                                  "touch": True},
                "userAgent": "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 "
                             "(KHTML, like Gecko) Chrome/156.0.0.0 Mobile Safari/537.36"})
        if console:
            options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.service = ChromeService(executable_path="/usr/bin/chromedriver",
                                     popen_kw={"start_new_session": True})
        if started is not None:
            started.append(self)
        try:
            self.driver = webdriver.Chrome(service=self.service, options=options)
            if not phone:
                self.fit_viewport(*viewport)
        except BaseException:
            self.kill()
            raise

    def kill(self):
        """Ends whatever is left of ChromeDriver's process group (the browser's helpers)."""
        end_group(getattr(self.service, "process", None))


class MarionetteLink:
    """Selenium's command executor for Firefox: each WebDriver command Selenium sends becomes
    the Marionette command of the same meaning, over Marionette's TCP socket ("length:JSON"
    packets), and the answer comes back as a WebDriver server's would. The commands are those
    the tests use; another one says it is not carried."""

    COMMANDS = {
        Command.NEW_SESSION: "WebDriver:NewSession",
        Command.QUIT: "Marionette:Quit",
        Command.GET: "WebDriver:Navigate",
        Command.REFRESH: "WebDriver:Refresh",
        Command.GET_TITLE: "WebDriver:GetTitle",
        Command.GET_CURRENT_URL: "WebDriver:GetCurrentURL",
        Command.SET_TIMEOUTS: "WebDriver:SetTimeouts",
        Command.W3C_EXECUTE_SCRIPT: "WebDriver:ExecuteScript",
        Command.W3C_EXECUTE_SCRIPT_ASYNC: "WebDriver:ExecuteAsyncScript",
        Command.FIND_ELEMENT: "WebDriver:FindElement",
        Command.CLICK_ELEMENT: "WebDriver:ElementClick",
        Command.GET_ELEMENT_ARIA_ROLE: "WebDriver:GetComputedRole",
        Command.GET_ELEMENT_ARIA_LABEL: "WebDriver:GetComputedLabel",
        Command.W3C_ACTIONS: "WebDriver:PerformActions",
        Command.W3C_CLEAR_ACTIONS: "WebDriver:ReleaseActions",
        Command.SCREENSHOT: "WebDriver:TakeScreenshot",
        Command.ELEMENT_SCREENSHOT: "WebDriver:TakeScreenshot",
        Command.NEW_WINDOW: "WebDriver:NewWindow",
        Command.SWITCH_TO_WINDOW: "WebDriver:SwitchToWindow",
        Command.CLOSE: "WebDriver:CloseWindow",
        Command.W3C_GET_CURRENT_WINDOW_HANDLE: "WebDriver:GetWindowHandle",
        Command.W3C_GET_WINDOW_HANDLES: "WebDriver:GetWindowHandles",
        Command.GET_WINDOW_RECT: "WebDriver:GetWindowRect",
        Command.SET_WINDOW_RECT: "WebDriver:SetWindowRect",
    }
    # Marionette answers these with the result itself, the others with {"value": result}.
    UNWRAPPED = {"Marionette:Quit", "WebDriver:CloseWindow", "WebDriver:GetWindowHandles",
                 "WebDriver:GetWindowRect", "WebDriver:NewSession", "WebDriver:NewWindow",
                 "WebDriver:SetWindowRect"}

    def __init__(self, port):
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=limit(330))
        self.stream = self.socket.makefile("rb")
        self.last = 0
        hello = self.receive()
        if hello.get("applicationType") != "gecko":
            raise RuntimeError(f"no Marionette on port {port}: {hello}")

    def receive(self):
        length = b""
        while (byte := self.stream.read(1)) != b":":
            if not byte:
                raise ConnectionError("Marionette closed the connection")
            length += byte
        return json.loads(self.stream.read(int(length)))

    def execute(self, command, params):
        name = self.COMMANDS.get(command)
        if name is None:
            return {"status": "unknown command",
                    "value": {"error": "unknown command",
                              "message": f"{command} is not carried to Marionette"}}
        params = {k: v for k, v in (params or {}).items() if k != "sessionId"}
        if command == Command.NEW_SESSION:  # Marionette takes the capabilities matched
            asked = params["capabilities"]
            params = {**asked.get("alwaysMatch", {}), **(asked.get("firstMatch") or [{}])[0]}
        elif command == Command.QUIT:
            params = {"flags": ["eForceQuit"]}
        elif command in (Command.SCREENSHOT, Command.ELEMENT_SCREENSHOT):
            params["full"] = False  # the viewport, or the element, as WebDriver's
        self.last += 1
        packet = json.dumps([0, self.last, name, params]).encode()
        self.socket.sendall(str(len(packet)).encode() + b":" + packet)
        while True:
            kind, number, error, result = self.receive()
            if kind == 1 and number == self.last:
                break
        if error:
            return {"status": error["error"], "value": error}
        return {"status": 0, "value": result if name in self.UNWRAPPED else result["value"]}

    def close(self):
        self.stream.close()
        self.socket.close()


# A profile's preferences: no first run, no updates, no telemetry, nothing fetched at start;
# and no network but 127.0.0.1: anything else goes to a proxy on a port nothing serves
# (Firefox never sends 127.0.0.1 to a proxy). Marionette adds its own recommended ones.
FIREFOX_PREFS = {
    "marionette.port": 0,  # a free port, written to the profile's MarionetteActivePort
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0,
    "startup.homepage_welcome_url": "",
    "browser.aboutwelcome.enabled": False,
    "trailhead.firstrun.didSeeAboutWelcome": True,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.enabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "app.normandy.enabled": False,
    "extensions.update.enabled": False,
    "browser.search.update": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "network.dns.disablePrefetch": True,
    "network.predictor.enabled": False,
    "network.trr.mode": 5,
    "network.proxy.type": 1,
    "network.proxy.http": "127.0.0.1",
    "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1",
    "network.proxy.ssl_port": 9,
}


class Firefox(Engine):
    """Headless Firefox ESR on a new profile in the folder given, driven over Marionette.

    storage_refused: the profile blocks all cookies and site data, so that IndexedDB refuses
    to open."""

    name = "Firefox ESR"
    forced_refresh = True  # Marionette reloads with LOAD_FLAGS_BYPASS_CACHE

    def __init__(self, profile, viewport, storage_refused=False, started=None):
        profile = Path(profile)
        profile.mkdir(parents=True, exist_ok=True)
        prefs = dict(FIREFOX_PREFS)
        if storage_refused:
            prefs["network.cookie.cookieBehavior"] = 2
        (profile / "user.js").write_text("".join(
            f"user_pref({json.dumps(k)}, {json.dumps(v)});\n" for k, v in prefs.items()))
        self.link = None
        if started is not None:
            started.append(self)
        # The headless screen larger than its default 1366 x 768, for the viewport to fit.
        env = {**os.environ, "MOZ_HEADLESS_WIDTH": "1600", "MOZ_HEADLESS_HEIGHT": "1200"}
        self.process = subprocess.Popen(
            ["/usr/bin/firefox-esr", "--headless", "--marionette", "--no-remote",
             "--profile", str(profile), "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            env=env, start_new_session=True)
        try:
            port_file = profile / "MarionetteActivePort"

            def port():
                if self.process.poll() is not None:
                    raise RuntimeError(f"Firefox ended at its start ({self.process.returncode})")
                text = port_file.read_text() if port_file.exists() else ""
                return int(text) if text.strip().isdigit() else None

            self.link = MarionetteLink(wait_until(port, 60, "Firefox opened no Marionette port"))
            self.driver = webdriver.Remote(command_executor=self.link)
            self.fit_viewport(*viewport)
        except BaseException:
            self.kill()
            raise

    def closed(self):
        self.process.wait(30)  # Marionette:Quit: Firefox closes its windows and ends

    def kill(self):
        if self.link:
            self.link.close()
        end_group(self.process)


class Xvfb:
    """A private X server on a free display, ended by its PID."""

    def __init__(self, screen="1280x1024x24"):
        read, write = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write), "-screen", "0", screen, "-nolisten", "tcp"],
                pass_fds=(write,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
        finally:
            os.close(write)
        with os.fdopen(read) as numbers:
            number = numbers.readline().strip()  # written once the server accepts clients
        if not number.isdigit():
            self.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"

    def kill(self):
        if self.process.returncode is None:
            self.process.kill()
            self.process.wait()


class WebKit(Engine):
    """WebKitGTK's MiniBrowser on a private Xvfb, driven by WebKitWebDriver. Its home and its
    XDG folders are the profile folder given, so that nothing is kept from one run to another
    (in automation MiniBrowser keeps its site data in memory, for the session)."""

    name = "WebKitGTK"
    unnamed_described = True
    background_tab_hidden = True

    def __init__(self, profile, viewport, started=None):
        self.xvfb = self.service = None
        if started is not None:
            started.append(self)
        try:
            self.xvfb = Xvfb()
            env = {**os.environ, "DISPLAY": self.xvfb.display, "HOME": str(profile),
                   "XDG_DATA_HOME": f"{profile}/data", "XDG_CACHE_HOME": f"{profile}/cache",
                   "XDG_CONFIG_HOME": f"{profile}/config"}
            env.pop("WAYLAND_DISPLAY", None)
            options = WebKitOptions()
            [options.binary_location] = glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser")
            options.add_argument("--automation")
            self.service = WebKitService("/usr/bin/WebKitWebDriver", env=env,
                                         popen_kw={"start_new_session": True})
            self.service.start()
            self.driver = webdriver.Remote(command_executor=self.service.service_url,
                                           options=options)
            self.fit_viewport(*viewport)
        except BaseException:
            self.kill()
            raise

    def kill(self):
        end_group(getattr(self.service, "process", None))
        if self.xvfb:
            self.xvfb.kill()


ENGINES = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}
