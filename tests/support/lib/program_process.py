"""The program under test in a process of its own, as the system tests start it."""

import os
import signal
import subprocess
import tempfile


class ProgramProcess:
    """The program started with the given environment and nothing on its command line; what it
    writes on stderr is kept for the test's messages."""

    def __init__(self, executable, environment):
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen([executable], env=environment, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.errors)

    def check_alive(self):
        if self.process.poll() is not None:
            raise AssertionError("the program ended (%d): %s" % (self.process.returncode, self.stderr()))

    def stderr(self):
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")

    def stop(self):
        if self.process.poll() is None:
            # A test may have stopped it (SIGSTOP) to queue input as on a busy machine.
            os.kill(self.process.pid, signal.SIGCONT)
            self.process.kill()
            self.process.wait()
        self.errors.close()
