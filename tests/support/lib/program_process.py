"""The program under test in a process of its own, as the system tests start it."""

import os
import shutil
import signal
import subprocess
import tempfile


class ProgramProcess:
    """The program started with the given environment and command line (none unless given); what
    it writes on stderr is kept for the test's messages. With own_runtime_folder it gets a private
    XDG_RUNTIME_DIR, removed when it is stopped, as a user's session has one of its own."""

    def __init__(self, executable, environment, arguments=(), own_runtime_folder=False):
        self.arguments = list(arguments)
        self.runtime = None
        if own_runtime_folder:
            self.runtime = tempfile.mkdtemp(prefix="tiveron-runtime-")
            os.chmod(self.runtime, 0o700)
            environment = dict(environment, XDG_RUNTIME_DIR=self.runtime)
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen([executable] + self.arguments, env=environment, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=self.errors)

    @property
    def pid(self):
        return self.process.pid

    def check_alive(self):
        if self.process.poll() is not None:
            raise AssertionError("the program ended (%d): %s" % (self.process.returncode, self.stderr()))

    def stderr(self):
        self.errors.seek(0)
        return self.errors.read().decode("utf-8", "replace")

    def describe(self):
        """The command line and what the program printed, for a failure's message."""
        return "tiveron %s: %s" % (" ".join(self.arguments) or "(no arguments)",
                                   self.stderr().strip() or "(printed nothing)")

    def terminate(self, timeout):
        """Asks the program to end (SIGTERM) and waits for it; its exit code."""
        self.process.terminate()
        return self.process.wait(timeout=timeout)

    def stop(self):
        if self.process.poll() is None:
            # A test may have stopped it (SIGSTOP) to queue input as on a busy machine.
            os.kill(self.process.pid, signal.SIGCONT)
            self.process.kill()
            self.process.wait()
        self.errors.close()
        if self.runtime:
            shutil.rmtree(self.runtime, ignore_errors=True)
