"""The installed bilvaro-desktop starts and shows the sign-in card: its window reaches the
sign-in page with the e-mail button, read over AT-SPI as a screen reader reads it (the
helpers of e2e/desktop/desktop_e2e.py, copied beside this file). Runs under its own Xvfb and
session bus (dbus-run-session xvfb-run), beside the packaged server on 127.0.0.1:8080."""

import os
import signal
import subprocess
import sys
import tempfile

from desktop_e2e import (ORIGIN, Failure, Window, program_env, screenshot,
                         wait_for_sign_in_card)
from gi.repository import Gdk

PROGRAM = "/usr/bin/bilvaro-desktop"


def main(shot):
    Gdk.init([])
    work = tempfile.mkdtemp(prefix="bilvaro-desktop-")
    env, _ = program_env(work)
    errors = os.path.join(work, "stderr")
    with open(errors, "wb") as err:
        program = subprocess.Popen([PROGRAM], env=env, stdout=err, stderr=err)
    window = Window(program.pid)
    try:
        wait_for_sign_in_card(window, program, errors, 90)
        screenshot(window, shot)
        print(f"ok   the desktop program shows the sign-in card ({ORIGIN}/login); screenshot {shot}")
    finally:
        window.close()
        program.send_signal(signal.SIGTERM)
        try:
            program.wait(timeout=10)
        except subprocess.TimeoutExpired:
            program.kill()


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except Failure as failure:
        print(f"FAIL {failure}")
        sys.exit(1)
