"""Waiting, in a system test, for what a desktop does in its own time."""

import time


def wait_for(what, probe, deadline, poll, alive=None, context=None, tolerate=()):
    """Asks probe every poll seconds until it answers something true, and returns that; alive,
    when given, is called first each time (to fail at once when what is waited on has died).
    An exception of a type in tolerate counts as no answer yet (a tree that changes while it is
    read). Fails, naming what, after deadline seconds, with what context() says (the program's
    stderr, say) and the last exception tolerated."""
    end = time.monotonic() + deadline
    last_error = None
    while time.monotonic() < end:
        if alive is not None:
            try:
                alive()
            except AssertionError as error:
                raise AssertionError("%s, while waiting for %s" % (error, what)) from None
        try:
            result = probe()
        except tolerate as error:
            result, last_error = None, error
        if result:
            return result
        time.sleep(poll)
    message = "no %s within %.0f s" % (what, deadline)
    if context is not None:
        message += ": %s" % context()
    if last_error is not None:
        message += " (last error: %s)" % last_error
    raise AssertionError(message)
