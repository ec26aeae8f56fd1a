#!/usr/bin/python3
"""The browser build's benchmark: what the page loads and how soon it shows its first frame.

Usage: webpage.py <build-web folder> [runs]

Serves the build folder from 127.0.0.1 and opens kuromine.html and the empty-window floor
(bench/floor.html, linked the same way) in turn, each in a new headless Chromium with a new
profile (nothing cached), `runs` times each. Prints per page the bytes it loaded, raw and
gzip-compressed, and the median, minimum and maximum time from opening the page to its first
frame: the first WebGL draw of a window (Qt composes every window with WebGL), once that frame
has gone to the screen (the next animation frame). Then the medians of the way there: the .wasm
fetched, compiled and instantiated (main starts after), the first frame. The server and each
browser are ended by the PIDs the benchmark started them with (tests/browser.py).
"""

import gzip
import statistics
import sys
import tempfile
import time
from pathlib import Path
from urllib.parse import urlparse

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests"))
from browser import Browser, Server  # noqa: E402  (the test's own, beside it in tests/)

# Run in the page before its own scripts.
HOOK = """
window.__firstFrame = null;
window.__instantiated = null;
for (const name of ['instantiate', 'instantiateStreaming']) {
  const instantiate = WebAssembly[name];
  WebAssembly[name] = function (...args) {
    return instantiate.apply(this, args).then((result) => {
      window.__instantiated = performance.now();
      return result;
    });
  };
}
for (const context of [WebGLRenderingContext, WebGL2RenderingContext]) {
  for (const name of ['drawArrays', 'drawElements']) {
    const draw = context.prototype[name];
    context.prototype[name] = function (...args) {
      if (window.__firstDraw === undefined) {
        window.__firstDraw = performance.now();
        requestAnimationFrame(() => { window.__firstFrame = performance.now(); });
      }
      return draw.apply(this, args);
    };
  }
}
"""


def open_once(url):
    """({phase: ms since opening}, paths loaded) for one opening in a new browser."""
    with tempfile.TemporaryDirectory() as profile:
        browser = Browser(profile, "800,600")
        try:
            driver = browser.driver
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": HOOK})
            driver.get(url)
            end = time.monotonic() + 180
            frame = None
            while frame is None and time.monotonic() < end:
                frame = driver.execute_script("return window.__firstFrame;")
                time.sleep(0.05)
            if frame is None:
                raise RuntimeError(f"{url}: no frame in 180 s")
            loaded = driver.execute_script(
                "return [location.href].concat("
                "performance.getEntriesByType('resource').map(e => e.name));")
            phases = {
                "wasm fetched": driver.execute_script(
                    "return performance.getEntriesByType('resource')"
                    ".find(e => e.name.endsWith('.wasm')).responseEnd;"),
                "instantiated": driver.execute_script("return window.__instantiated;"),
                "first frame": frame,
            }
        finally:
            browser.quit()
    return phases, [urlparse(u).path.lstrip("/") for u in loaded]


def sizes(folder, paths):
    raw = packed = 0
    for path in dict.fromkeys(paths):
        data = (folder / path).read_bytes()
        raw += len(data)
        packed += len(gzip.compress(data, 9))
    return raw, packed


def main():
    folder = Path(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    pages = {"kuromine": "kuromine.html", "floor": "bench/floor.html"}
    times = {name: [] for name in pages}
    loaded = {}
    server = Server(folder)
    base = server.url
    try:
        open_once(base + pages["floor"])  # warm-up: the system's caches, not the browser's
        for run in range(runs):
            order = list(pages) if run % 2 == 0 else list(reversed(pages))
            for name in order:
                phases, paths = open_once(base + pages[name])
                times[name].append(phases)
                loaded[name] = paths
    finally:
        server.stop()

    print(f"Browser build, {runs} openings each in headless Chromium (swiftshader WebGL), "
          "a new profile each time")
    print(f"{'':10} {'loads (MB)':>11} {'gzip (MB)':>10} {'first frame (ms): median':>26}"
          f" {'min':>7} {'max':>7}  files")
    result = {}
    for name in pages:
        raw, packed = sizes(folder, loaded[name])
        frames = [t["first frame"] for t in times[name]]
        result[name] = (raw, packed, statistics.median(frames))
        print(f"{name:10} {raw / 1e6:11.2f} {packed / 1e6:10.2f} {result[name][2]:26.0f}"
              f" {min(frames):7.0f} {max(frames):7.0f}  {' '.join(loaded[name])}")
    game, floor = result["kuromine"], result["floor"]
    print(f"{'ratio':10} {game[0] / floor[0]:11.2f} {game[1] / floor[1]:10.2f}"
          f" {game[2] / floor[2]:26.2f}")
    print()
    print("The way to the first frame, medians in ms since opening the page:")
    print(f"{'':10}" + "".join(f" {phase:>14}" for phase in times["floor"][0]))
    for name in pages:
        print(f"{name:10}" + "".join(
            f" {statistics.median(t[phase] for t in times[name]):14.0f}"
            for phase in times[name][0]))

if __name__ == "__main__":
    main()
