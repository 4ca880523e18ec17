"""Waiting, in a system test, for what a desktop does in its own time."""

import time


def wait_for(what, probe, deadline, poll, alive=None):
    """Asks probe every poll seconds until it answers something true, and returns that; alive,
    when given, is called first each time (to fail at once when what is waited on has died).
    Fails, naming what, after deadline seconds."""
    end = time.monotonic() + deadline
    while time.monotonic() < end:
        if alive is not None:
            alive()
        result = probe()
        if result:
            return result
        time.sleep(poll)
    raise AssertionError("no %s within %.0f s" % (what, deadline))
