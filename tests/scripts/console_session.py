"""A program driven through a pseudo-terminal as a person at a terminal or console drives it:
what it shows is read, keys are typed, and its end is awaited. The terminal tests share it.

Waits are guards against a hang, not measures: each read waits up to a minute."""
import os
import pty
import re
import select
import signal
import time
import tty

# Cursor moves and colours, which a console draws between the characters it shows.
ESCAPES = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")


class Console:
    def __init__(self, argv, raw=False):
        """Starts argv on a new terminal; raw: the terminal passes every key as typed, Enter as
        the console takes it, however soon it comes."""
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            if raw:
                tty.setraw(0)
            os.execvp(argv[0], argv)
        self.seen = b""
        self.ended = False

    def shown(self, start=0):
        """What the program drew from offset start of what was read, escapes left out."""
        return ESCAPES.sub(b"", self.seen[start:])

    def read(self):
        """Takes what came; False once the program's side closed or nothing came for a minute."""
        ready, _, _ = select.select([self.fd], [], [], 60)
        try:
            chunk = os.read(self.fd, 4096) if ready else b""
        except OSError:
            chunk = b""
        if not chunk:
            self.ended = True
            return False
        self.seen += chunk
        return True

    def read_until(self, wanted, start=0):
        """Reads until wanted (text, or a compiled bytes pattern) is shown after offset start."""
        def found():
            shown = self.shown(start)
            if isinstance(wanted, str):
                return wanted.encode() in shown
            return wanted.search(shown) is not None

        while not found():
            if self.ended or not self.read():
                return False
        return True

    def type(self, keys):
        os.write(self.fd, keys.encode() if isinstance(keys, str) else keys)

    def finish(self, grace=10):
        """Reads to the end and waits for the program; its exit status, or None when it had to
        be killed after grace seconds."""
        while not self.ended:
            self.read()
        for _ in range(grace * 10):
            done, status = os.waitpid(self.pid, os.WNOHANG)
            if done:
                os.close(self.fd)
                return os.waitstatus_to_exitcode(status)
            time.sleep(0.1)
        os.kill(self.pid, signal.SIGKILL)
        os.waitpid(self.pid, 0)
        os.close(self.fd)
        return None
