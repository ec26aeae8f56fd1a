"""Waiting, in the tests that drive the real program, for what a player would wait to see."""

import sys
import time


def wait_for(what, probe, timeout=20, pause=lambda: time.sleep(0.05)):
    """The first true value of probe(), asked again after each pause(); after `timeout` seconds
    the test fails, naming `what` it waited for."""
    end = time.time() + timeout
    while time.time() < end:
        found = probe()
        if found:
            return found
        pause()
    sys.exit(f"FAIL: timed out waiting for {what}")
