#!/usr/bin/python3
"""The page's benchmark: what a first visit loads, how soon the main window is drawn with its
fonts, and Lighthouse's scores.

Usage: webpage.py <site folder> <lighthouse> [runs]

Serves the site, and bench/empty.html beside it as the floor, from 127.0.0.1 as a web server
would: gzip where the browser takes it, "not modified" for a file the browser has. Opens the page
and the empty page in turn, each in a new headless Chromium with a new profile (nothing cached),
`runs` times each, and prints:
  - every file the page's first visit loads (its service worker's requests included), with its
    size raw and as gzip sends it, and the sums;
  - the time from opening the page to its window drawn with its fonts (HOOK), median, minimum
    and maximum, beside the empty page's;
  - Lighthouse's four scores under its mobile preset (its default), median of three runs.
The browsers are ended by the PIDs the benchmark started them with (tests/browser.py); the server
is a thread of this process.
"""

import gzip
import json
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from functools import partial
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests"))
from browser import Chromium  # noqa: E402  (the test's own, beside it in tests/)

COMPRESSED = (".html", ".css", ".js", ".wasm", ".webmanifest", ".json", ".txt")

# Run in each page before its own scripts: the moment its window is drawn with its fonts, that
# is the frame after the one laid out once the document was parsed and the fonts that layout asked
# for had loaded. The page's scripts may still be loading.
HOOK = """
window.__drawn = null;
(async () => {
  const frame = () => new Promise((next) => requestAnimationFrame(next));
  do {
    await frame();
  } while (document.readyState === 'loading');
  await frame();
  await document.fonts.ready;
  await frame();
  await frame();
  window.__drawn = performance.now();
})();
"""


class Handler(SimpleHTTPRequestHandler):
    """Files, gzip-compressed where the browser accepts it; each response's bytes logged."""

    log = []  # (path, status, bytes sent in the body)

    def send_head(self):
        path = self.translate_path(self.path)
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (accepts and path.endswith(COMPRESSED) and Path(path).is_file()):
            return super().send_head()
        stat = Path(path).stat()
        since = self.headers.get("If-Modified-Since")
        modified = self.date_time_string(int(stat.st_mtime))
        if since == modified:
            self.send_response(304)
            self.end_headers()
            return None
        body = gzip.compress(Path(path).read_bytes(), 9)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", modified)
        self.end_headers()
        self.wfile.write(body)
        return None

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_request(self, code="-", size="-"):
        Handler.log.append((self.path.split("?")[0], int(code) if str(code).isdigit() else 0))

    def log_message(self, *args):
        pass


def start_server(folder):
    server = ThreadingHTTPServer(("127.0.0.1", 0), partial(Handler, directory=str(folder)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_address[1]}/"


def open_once(url, wait_for_worker):
    """Milliseconds from opening the page to its window drawn with its fonts."""
    with tempfile.TemporaryDirectory() as profile:
        browser = Chromium(profile, (1024, 768))
        try:
            driver = browser.driver
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": HOOK})
            driver.get(url)
            end = time.monotonic() + 60
            drawn = None
            while drawn is None and time.monotonic() < end:
                drawn = driver.execute_script("return window.__drawn;")
                time.sleep(0.02)
            if drawn is None:
                raise RuntimeError(f"{url}: not drawn in 60 s")
            if wait_for_worker:  # the first visit is over once the worker holds every file
                driver.set_script_timeout(60)
                driver.execute_async_script("""
                    const done = arguments[arguments.length - 1];
                    navigator.serviceWorker.ready.then(done);""")
        finally:
            browser.quit()
    return drawn


def first_visit_files(folder, log):
    """Per file the page loaded: its size raw and gzip-compressed as sent (a 304 sends none)."""
    files = {}
    for path, status in log:
        name = path.lstrip("/") or "index.html"
        if status != 200 or not (folder / name).is_file():
            continue
        data = (folder / name).read_bytes()
        sent = len(gzip.compress(data, 9)) if name.endswith(COMPRESSED) else len(data)
        raw, packed, count = files.get(name, (len(data), 0, 0))
        files[name] = (raw, packed + sent, count + 1)
    return files


def lighthouse(program, url):
    with tempfile.TemporaryDirectory() as folder:
        report = Path(folder) / "report.json"
        flags = ("--headless=new --no-sandbox --disable-gpu --disable-quic --no-first-run "
                 "--disable-background-networking --disable-component-update --disable-sync")
        subprocess.run([program, url, "--quiet", "--output=json", f"--output-path={report}",
                        f"--chrome-flags={flags}"], check=True,
                       env={"CHROME_PATH": "/usr/bin/chromium", "PATH": "/usr/bin:/bin",
                            "HOME": folder})
        result = json.loads(report.read_text())
    return {name: round(category["score"] * 100) for name, category in
            result["categories"].items()}


def main():
    site, program = Path(sys.argv[1]), sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    with tempfile.TemporaryDirectory() as served:
        folder = Path(served) / "site"
        shutil.copytree(site, folder)
        shutil.copy(Path(__file__).parent / "empty.html", folder / "empty.html")
        server, base = start_server(folder)
        pages = {"kuromine": base, "empty page": base + "empty.html"}
        times = {name: [] for name in pages}
        open_once(pages["empty page"], False)  # warm-up: the system's caches, not the browser's
        for run in range(runs):
            for name in (pages if run % 2 == 0 else reversed(list(pages))):
                Handler.log.clear()
                times[name].append(open_once(pages[name], name == "kuromine"))
                if name == "kuromine":
                    loaded = first_visit_files(folder, Handler.log)
        scores = [lighthouse(program, pages["kuromine"]) for _ in range(3)]
        server.shutdown()

    print("What a first visit loads (the service worker's own requests included):")
    print(f"{'file':32} {'raw (KB)':>9} {'gzip (KB)':>10}")
    for name, (raw, packed, count) in sorted(loaded.items(), key=lambda f: -f[1][1]):
        again = f"  (loaded {count} times)" if count > 1 else ""
        print(f"{name:32} {raw / 1000:9.1f} {packed / 1000:10.1f}{again}")
    total_raw = sum(raw for raw, _, _ in loaded.values())
    total_packed = sum(packed for _, packed, _ in loaded.values())
    print(f"{'all ' + str(len(loaded)) + ' files':32} {total_raw / 1000:9.1f} "
          f"{total_packed / 1000:10.1f}")
    print()
    print(f"Opening to the window drawn with its fonts, {runs} openings each, ms:")
    print(f"{'':12} {'median':>8} {'min':>8} {'max':>8}")
    for name in pages:
        t = times[name]
        print(f"{name:12} {statistics.median(t):8.0f} {min(t):8.0f} {max(t):8.0f}")
    ratio = statistics.median(times["kuromine"]) / statistics.median(times["empty page"])
    print(f"{'ratio':12} {ratio:8.2f}")
    print()
    print("Lighthouse " + subprocess.run([program, "--version"], capture_output=True,
                                         text=True).stdout.strip() + ", mobile preset, median of 3:")
    for category in scores[0]:
        values = [s[category] for s in scores]
        print(f"   {category:16} {statistics.median(values):.0f}   ({', '.join(map(str, values))})")


if __name__ == "__main__":
    main()
