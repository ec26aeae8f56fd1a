"""Waiting, in the tests that drive the real program, for what a player would wait to see.

Every time limit of those tests is a number of seconds on an idle machine, multiplied by
KUROMINE_TEST_TIME_SCALE (default 1): on a machine busier than the limits allow, set it to 2, 3,
... rather than change a limit. A wait ends as soon as what it waits for is there, so a larger
scale costs nothing unless something fails."""

import os
import sys
import time


def time_scale():
    """KUROMINE_TEST_TIME_SCALE as a number; a test with a value that is not a positive number
    stops at once, saying so."""
    text = os.environ.get("KUROMINE_TEST_TIME_SCALE", "") or "1"
    try:
        scale = float(text)
    except ValueError:
        scale = 0
    if not scale > 0 or scale == float("inf"):
        sys.exit(f"FAIL: KUROMINE_TEST_TIME_SCALE must be a positive number, not {text!r}")
    return scale


def limit(seconds):
    """A time limit of `seconds` on an idle machine, as this run scales it."""
    return seconds * time_scale()


def wait_for(what, probe, timeout=20, pause=lambda: time.sleep(0.05)):
    """The first true value of probe(), asked again after each pause(); after `timeout` seconds
    (scaled by KUROMINE_TEST_TIME_SCALE) the test fails, naming `what` it waited for."""
    end = time.monotonic() + limit(timeout)
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() >= end:
            sys.exit(f"FAIL: timed out waiting for {what}")
        pause()
