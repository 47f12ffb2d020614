"""End-to-end test of the server setting in the person's desktop.ini, with the real
bilvaro-desktop (the real site packed in, built for 127.0.0.1:8080) and two real
bilvaro-server programs: one on the built address, one on another loopback port.

Started by e2e/desktop/run inside a private D-Bus session and Xvfb. Each start of the
program has its own empty data folders, so no session carries over.

  1. A desktop.ini whose url is no origin: the program says so on standard error (the
     file, the key, what is expected) and the page signs in against the built server.
  2. A desktop.ini naming the other server: the page signs in there (an account that
     exists on that server only) and reads its household from it; the built server
     hears nothing.
"""

import os
import re
import secrets
import signal
import socket
import subprocess
import sys

from desktop_e2e import (
    APP_NAME,
    SERVER_PORT,
    Checks,
    Failure,
    Gdk,
    Panel,
    Window,
    bus_name_released,
    end_run,
    program_env,
    read,
    screenshot,
    server_call,
    sign_in,
    start_server,
    suite_arguments,
    unfit_session,
    wait_for,
    wait_for_sign_in_card,
)

PASSWORD = "correct-horse-7"


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


REQUEST = re.compile(r'"(GET|HEAD|POST|PUT|PATCH|DELETE|OPTIONS) /')


def requests_to(log, prefix=""):
    """Access-log lines ('TIME IP "REQUEST" STATUS …') whose request starts with `prefix`."""
    return [line for line in read(log).splitlines()
            if REQUEST.search(line) and f'"{prefix}' in line]


def account_with_household(port):
    """A new account with a household on the server at `port`; answers its e-mail."""
    email = f"server-setting-{secrets.token_hex(6)}@example.com"
    session = server_call("POST", "/auth/v1/signup", {"email": email, "password": PASSWORD},
                          port=port)
    server_call("POST", "/api/v2/household", {"name": "우리집"}, session["access_token"],
                port=port)
    return email


def main():
    args = suite_arguments()
    if status := unfit_session("server setting e2e"):
        return status
    Gdk.init([])
    panel = Panel()  # the tray registers with it, as with a desktop's panel

    other_port = free_port()
    built_log = os.path.join(args.work, "built-server.log")
    other_log = os.path.join(args.work, "other-server.log")
    check = Checks()
    built = other = program = None
    stderr_logs = []

    def start_program(name, ini):
        """The program with its own data folders and `ini` as its desktop.ini; its window."""
        nonlocal program
        if program is not None:
            program.send_signal(signal.SIGTERM)
            program.wait(timeout=10)
            if wait_for(bus_name_released, 10) is not True:
                raise Failure(f"{APP_NAME} is still owned on the bus after the program ended")
        env, _ = program_env(os.path.join(args.work, name))
        settings = os.path.join(env["XDG_CONFIG_HOME"], "bilvaro")
        os.makedirs(settings)
        ini_path = os.path.join(settings, "desktop.ini")
        with open(ini_path, "w") as f:
            f.write(ini)
        stderr = os.path.join(args.work, f"{name}.stderr")
        stderr_logs.append(stderr)
        with open(stderr, "wb") as err:
            program = subprocess.Popen([args.program], env=env, stdout=err, stderr=err)
        window = Window(program.pid)
        # The page's buttons, not only its address: on a loaded machine the address comes
        # first, and signing in presses a button.
        wait_for_sign_in_card(window, program, stderr, 60)
        return window, ini_path, stderr

    def signs_in_at(window, email, log, quiet_log, name):
        """Signs in by e-mail in the window; the token request reaches the server of `log`
        (and succeeds), the one of `quiet_log` hears nothing."""
        quiet_before = len(requests_to(quiet_log))
        sign_in(window, program.pid, email, PASSWORD)
        tokens = requests_to(log, "POST /auth/v1/token")
        if not any('" 200 ' in line for line in tokens):
            raise Failure(f"no successful token request at the expected server: {tokens}")
        if not wait_for(lambda: requests_to(log, "GET /api/v2/"), 20):
            raise Failure("the signed-in page read nothing from the expected server's API")
        heard = requests_to(quiet_log)[quiet_before:]
        if heard:
            raise Failure(f"the other server was asked as well: {heard}")
        screenshot(window, os.path.join(args.artifacts, f"server-setting-{name}.png"))
        print(f"     token requests: {tokens}", flush=True)

    def invalid_file_falls_back():
        email = account_with_household(SERVER_PORT)
        window, ini_path, stderr = start_program(
            "invalid", f"[server]\nurl = 127.0.0.1:{other_port}/ledger\n")
        message = read(stderr)
        expected = (ini_path, f'[server] url = "127.0.0.1:{other_port}/ledger"',
                    "an http or https origin")
        missing = [part for part in expected if part not in message]
        if missing:
            raise Failure(f"standard error does not name {missing}: {message[-2000:]!r}")
        print(f"     stderr: {message.strip()}", flush=True)
        signs_in_at(window, email, built_log, other_log, "invalid")

    def named_server_is_used():
        email = account_with_household(other_port)
        window, _, stderr = start_program(
            "named",
            f"# the household's own server\n[server]\nurl = http://127.0.0.1:{other_port}\n")
        if "desktop.ini" in read(stderr):
            raise Failure(f"a valid desktop.ini was reported: {read(stderr)[-2000:]!r}")
        signs_in_at(window, email, other_log, built_log, "named")

    try:
        built = start_server(args.server, os.path.join(args.work, "built"), built_log)
        other = start_server(args.server, os.path.join(args.work, "other"), other_log,
                             port=other_port)
        check("an invalid desktop.ini is reported and the built server is used",
              invalid_file_falls_back)
        check(f"a desktop.ini naming 127.0.0.1:{other_port} signs in against that server",
              named_server_is_used)
    except Failure as failure:
        check.failed_at_start(failure)
    finally:
        end_run((program, built, other), (built_log, other_log, *stderr_logs), args.artifacts)

    return check.summary("server setting e2e")


if __name__ == "__main__":
    sys.exit(main())
