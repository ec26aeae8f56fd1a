"""The page's files served from 127.0.0.1, and Debian's Chromium, headless, to open them: for the
browser test (tests/web_play.py) and the browser benchmark (bench/webpage.py).

Both are ended by the PIDs they were started with: ChromeDriver leads a process group of its
own, which holds the browser it starts, so that the two end together even when the browser no
longer answers. Each is added to the list `started`, when given, before it starts, so that a
watchdog can end what is there (each has kill()).
"""

import os
import re
import signal
import subprocess
import sys

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


class Server:
    """python3 -m http.server on a free port of 127.0.0.1."""

    def __init__(self, folder, started=None):
        self.process = subprocess.Popen(
            [sys.executable, "-u", "-m", "http.server", "0", "--bind", "127.0.0.1",
             "--directory", str(folder)],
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


class Browser:
    """Headless Chromium on the profile folder given (a new one each time: nothing cached).

    storage_refused: the profile blocks all site data, so that IndexedDB refuses to open, as in
    a private window that keeps no storage. console: the page's console can be read. phone:
    Chromium's mobile emulation of a phone of that size in CSS pixels (width, height), with
    touch."""

    def __init__(self, profile, window_size, storage_refused=False, console=False,
                 started=None, phone=None):
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic",
                     "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync",
                     f"--window-size={window_size}", f"--user-data-dir={profile}"):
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
        self.service = Service(executable_path="/usr/bin/chromedriver",
                               popen_kw={"start_new_session": True})
        if started is not None:
            started.append(self)
        try:
            self.driver = webdriver.Chrome(service=self.service, options=options)
        except BaseException:
            self.kill()
            raise

    def quit(self):
        try:
            self.driver.quit()
            self.service.stop()
        finally:
            self.kill()

    def kill(self):
        """Ends whatever is left of ChromeDriver's process group (the browser's helpers)."""
        process = getattr(self.service, "process", None)
        if process:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
