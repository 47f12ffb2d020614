"""Start-up time and memory of bilvaro-desktop beside the same export in a bare WebKitGTK window.

Started by bench/desktop/run inside a private D-Bus session and Xvfb. One real
bilvaro-server on 127.0.0.1:8080 (the address the packed site calls) serves the
API and, for the anchor, the export in out/ over loopback HTTP.

  host:   bilvaro-desktop, the export packed in, at bilvaro-app://localhost/index.html
  anchor: bilvaro-bench-desktop-anchor (one GTK window, one WebKitGTK view with
          the same website data manager set-up and window size) at
          http://127.0.0.1:8080/

An account with a household is made through the API. Each side then signs in
once through its own page (the e-mail form, filled over AT-SPI), as a person
would, so the session sits in that side's web storage under its data folder;
the folders left by that sign-in are the template of every measured start.
Each measured start gets a fresh copy of them, the two sides alternating: every
start is a returning person's, with the web storage and caches of one earlier
use (with --cold-cache, an empty web engine cache).

Figures of one start:
  time:   from just before the program is spawned to the answer of the
          first check that finds the signed-in frame on "/app": the
          document's address is "/app" and its accessibility tree holds the
          shell's home heading (the frame the sign-in guard lets through).
          WebKit builds that tree from the laid-out page, so the frame is
          committed and laid out, and paints in the same rendering update.
          Checks follow each other 5 ms apart, a few calls each; the page's
          process answers them between its own tasks, so a check asked
          while the page is busy is answered in its first pause: the time
          is that of the first pause in which the frame exists.
  memory: --settle seconds later (5; the start-up animation ends within
          about 3 s), the proportional set size (PSS, shared pages divided
          among the processes that map them) summed over the program and
          every process it started (WebKit's web and network processes);
          the resident set size (RSS) summed likewise, for reference.
  CPU:    user and system CPU time of the same processes from the start to
          the home (read when the check finds it): the work the start costs,
          which the machine's other load moves far less than the time.

Reported: the median of each figure per side, and for the time also the median
of the rounds' own host/anchor ratios (a round is one start of each side, back
to back, the first side alternating), which follows the machine's changing
load less than the ratio of the medians does.
"""

import argparse
import json
import os
import secrets
import shutil
import signal
import statistics
import subprocess
import sys
import time
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "e2e", "desktop"))
from desktop_e2e import (APP_NAME, SERVER_PORT, Window, bus_name_released, end,  # noqa: E402
                         port_in_use, read, uri_of, wait_for)
from gi.repository import Atspi, GLib  # noqa: E402

BASE = f"http://127.0.0.1:{SERVER_PORT}"
ANCHOR_NAME = "bilvaro-bench-desktop-anchor"
HOME_HEADING = "홈"
EMAIL_BUTTON = "이메일로 계속하기"
STORAGE_KEY = "sb-bilvaro-auth-token"
PAGE_TIMEOUT = 60


class Failure(Exception):
    pass


class Side:
    """One of the two windows: how to start it and what it is called on the bus."""

    def __init__(self, name, app_name, cache_name, command):
        self.name = name
        self.app_name = app_name
        self.cache_name = cache_name  # its web engine's folder in the cache home
        self.command = command  # function(home, page) -> argv; page: "/" or "/login"

    def env(self, home):
        env = dict(os.environ)
        env.pop("NO_AT_BRIDGE", None)  # the accessibility bridge is how the page is read
        env.update(HOME=home,
                   XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"),
                   XDG_RUNTIME_DIR=os.path.join(home, "run"))
        return env


def api(method, path, body=None, token=None):
    request = urllib.request.Request(BASE + path, method=method,
                                     data=None if body is None else json.dumps(body).encode())
    request.add_header("content-type", "application/json")
    if token:
        request.add_header("authorization", f"Bearer {token}")
    with urllib.request.urlopen(request, timeout=30) as answer:
        return json.loads(answer.read() or b"null")


def create_account():
    """A confirmed account with a household, made the way the service tests make one."""
    email = f"bench-{secrets.token_hex(6)}@example.com"
    password = "bench-" + secrets.token_hex(8)
    session = api("POST", "/auth/v1/signup", {"email": email, "password": password})
    if not session or not session.get("access_token"):
        raise Failure(f"sign-up gave no session: {session}")
    api("POST", "/api/v2/household", {"name": "bench", "timezone": "Asia/Seoul"},
        session["access_token"])
    return email, password


def path_of(uri):
    return urllib.parse.urlsplit(uri).path.rstrip("/") if uri else None


# Every heading of a document, found by the page's process in one call.
HEADINGS = Atspi.MatchRule.new(Atspi.StateSet.new([]), Atspi.CollectionMatchType.ALL, {},
                               Atspi.CollectionMatchType.ALL, [Atspi.Role.HEADING],
                               Atspi.CollectionMatchType.ANY, [], Atspi.CollectionMatchType.ALL,
                               False)


class QuietWindow(Window):
    """The e2e reader of the program's tree, without its event listener: that asks the page
    about every change while it loads, which would load the page it measures."""

    EVENTS = ()


def home_shown(window, pages=None):
    """Whether the window shows "/app" with the signed-in frame's home heading. pages, when
    given, collects each address the checks saw."""
    document = window.document()
    uri = uri_of(document)
    if pages is not None and uri and (not pages or pages[-1] != uri):
        pages.append(uri)
    if path_of(uri) != "/app":
        return False
    try:
        headings = Atspi.Collection.get_matches(document, HEADINGS,
                                                Atspi.CollectionSortOrder.CANONICAL, 0, True)
        return any(heading.get_name() == HOME_HEADING for heading in headings)
    except GLib.Error:  # the document went away while we asked
        return False


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(entry))
        except (OSError, IndexError):
            pass
    found, queue = [], [pid]
    while queue:
        p = queue.pop()
        found.append(p)
        queue.extend(children.get(p, []))
    return found


def cpu_seconds(pid):
    """User and system CPU time spent so far by pid and its descendants, in seconds."""
    ticks = 0
    for p in descendants(pid):
        try:
            with open(f"/proc/{p}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            ticks += int(fields[11]) + int(fields[12])  # utime, stime
        except (OSError, IndexError, ValueError):
            pass  # ended meanwhile
    return ticks / os.sysconf("SC_CLK_TCK")


def memory(pid):
    """(PSS kB, RSS kB, ["name PSS" of each process]) summed over pid and its descendants."""
    pss = rss = 0
    parts = []
    for p in descendants(pid):
        try:
            one = {}
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    key, value = line.split(":", 1)
                    if key in ("Pss", "Rss"):
                        one[key] = int(value.split()[0])
            with open(f"/proc/{p}/comm") as f:
                name = f.read().strip()
        except (OSError, ValueError):
            continue  # ended meanwhile
        pss += one.get("Pss", 0)
        rss += one.get("Rss", 0)
        parts.append(f"{name} {one.get('Pss', 0) / 1024:.0f}")
    return pss, rss, parts


def stop(process):
    """Ends the program and every process it started, and waits until they are gone."""
    family = descendants(process.pid)
    end(process)

    def gone():
        return not any(os.path.exists(f"/proc/{p}") and not zombie(p) for p in family)

    if wait_for(gone, 10) is not True:
        for p in family:
            try:
                os.kill(p, signal.SIGKILL)
            except ProcessLookupError:
                pass
    if wait_for(bus_name_released, 10) is not True:
        raise Failure(f"{APP_NAME} is still owned on the bus after the program ended")


def zombie(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return False


def launch(side, home, log, page="/"):
    env = side.env(home)
    for key in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
        os.makedirs(env[key], mode=0o700, exist_ok=True)
    os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
    with open(log, "ab") as err:
        started = time.monotonic()
        process = subprocess.Popen(side.command(home, page), env=env, stdout=err, stderr=err,
                                   stdin=subprocess.DEVNULL)
    return process, started


def holds_session(folder):
    """Whether a file under folder holds the auth client's storage key (UTF-8 or UTF-16)."""
    needles = (STORAGE_KEY.encode(), STORAGE_KEY.encode("utf-16-le"))
    for root, _, files in os.walk(folder):
        for name in files:
            try:
                with open(os.path.join(root, name), "rb") as f:
                    data = f.read()
            except OSError:
                continue
            if any(needle in data for needle in needles):
                return True
    return False


def type_into(window, field, text):
    """Types text into a field with the X keyboard (WebKit's fields offer no EditableText)."""
    if not Atspi.Component.grab_focus(field) or not wait_for(
            lambda: field.get_state_set().contains(Atspi.StateType.FOCUSED), 10):
        raise Failure(f"could not focus the field {field.get_name()!r}")
    subprocess.run(["xdotool", "type", "--delay", "10", text], check=True, timeout=60)
    # A password field shows bullets: its length is what can be compared.
    if not wait_for(lambda: Atspi.Text.get_character_count(field) == len(text), 10):
        raise Failure(f"the field {field.get_name()!r} did not take the typed text")


def sign_in(side, home, log, email, password):
    """Signs in through the page of a fresh window and leaves the session in its storage."""
    process, _ = launch(side, home, log, "/login")
    window = QuietWindow(process.pid, side.app_name)
    try:
        def button():
            if path_of(window.current_uri()) != "/login":
                return None
            found = window.find(Atspi.Role.PUSH_BUTTON, EMAIL_BUTTON)
            return found[0] if found else None

        def fields_open():
            return bool(window.find(Atspi.Role.ENTRY) and window.find(Atspi.Role.PASSWORD_TEXT))

        # The e-mail button first opens the fields, then sends them.
        if not wait_for(button, PAGE_TIMEOUT):
            raise Failure(f"{side.name}: no sign-in page; pages: {window.seen}; "
                          f"log: {read(log)[-2000:]}")
        Atspi.Action.do_action(button(), 0)
        if not wait_for(fields_open, PAGE_TIMEOUT):
            raise Failure(f"{side.name}: the e-mail button opened no fields")
        type_into(window, window.find(Atspi.Role.ENTRY)[0], email)
        type_into(window, window.find(Atspi.Role.PASSWORD_TEXT)[0], password)
        Atspi.Action.do_action(window.find(Atspi.Role.PUSH_BUTTON, EMAIL_BUTTON)[0], 0)
        if not wait_for(lambda: home_shown(window), PAGE_TIMEOUT):
            raise Failure(f"{side.name}: the sign-in did not reach the home; pages: "
                          f"{window.seen}; alerts: {window.alerts()}")
        data = side.env(home)["XDG_DATA_HOME"]
        if not wait_for(lambda: holds_session(data), 30):
            raise Failure(f"{side.name}: the session never reached the storage under {data}")
        # WebKit writes web storage from its network process; a moment more lets
        # the write that the key showed up in finish.
        wait_for(lambda: False, 2)
    finally:
        window.close()
        stop(process)


def measure(side, template, work, log, settle, cold_cache):
    """One start from a copy of the template: seconds to the home, how long the check that
    found it took, and the memory after settle."""
    home = os.path.join(work, f"run-{side.name}")
    shutil.rmtree(home, ignore_errors=True)
    # The runtime folder holds the last run's sockets, not state. A cold start empties the
    # web engine's cache folder only: the rest of the cache home (fonts, shaders) belongs
    # to the machine, not to the program.
    engine_cache = os.path.join(template, "cache", side.cache_name)
    shutil.copytree(template, home, symlinks=True, ignore=lambda folder, names: (
        ["run"] if folder == template else
        names if cold_cache and folder == engine_cache else []))
    process, started = launch(side, home, log)
    window = QuietWindow(process.pid, side.app_name)
    state = {"at": None, "took": None, "cpu": None}
    pages = []

    def check():
        asked = time.monotonic()
        if home_shown(window, pages):
            state["at"] = time.monotonic()
            state["cpu"] = cpu_seconds(process.pid)
            state["took"] = state["at"] - asked
            return True
        return False

    try:
        wait_for(check, PAGE_TIMEOUT)
        if state["at"] is None:
            raise Failure(f"{side.name}: the home never showed; pages: {pages}; "
                          f"log: {read(log)[-2000:]}")
        if any(path_of(uri) == "/login" for uri in pages):
            raise Failure(f"{side.name}: the start went through sign-in; pages: {pages}")
        elapsed = state["at"] - started
        wait_for(lambda: False, settle)
        if process.poll() is not None:
            raise Failure(f"{side.name}: the program ended ({process.returncode})")
        pss, rss, names = memory(process.pid)
        return elapsed, state["cpu"], state["took"], pss, rss, names, pages
    finally:
        window.close()
        stop(process)
        shutil.rmtree(home, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--anchor", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--settle", type=float, default=5.0)
    parser.add_argument("--cold-cache", action="store_true",
                        help="start each run with an empty web engine cache (storage kept)")
    parser.add_argument("--results", help="file for the figures, one 'name value unit' a line")
    args = parser.parse_args()

    if not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print("desktop bench: needs an X display and a private session bus "
              "(use bench/desktop/run)", file=sys.stderr)
        return 2
    if port_in_use(SERVER_PORT):
        print(f"desktop bench: 127.0.0.1:{SERVER_PORT} is in use; the packed site calls the "
              "server there, so the bench needs that port for its own bilvaro-server",
              file=sys.stderr)
        return 1

    sides = [
        # The host always opens on its start page, which sends a signed-out person on
        # to sign-in; a browser's start page shows the public home instead.
        Side("host", APP_NAME, APP_NAME, lambda home, page: [args.program]),
        Side("anchor", ANCHOR_NAME, ANCHOR_NAME, lambda home, page: [
            args.anchor, "--data", os.path.join(home, "data", ANCHOR_NAME),
            "--cache", os.path.join(home, "cache", ANCHOR_NAME), BASE + page]),
    ]
    server_log = os.path.join(args.work, "server.log")
    server = None
    try:
        with open(server_log, "wb") as out:
            server = subprocess.Popen(
                [args.server, "--listen", f"127.0.0.1:{SERVER_PORT}", "--site", args.site,
                 "--data", os.path.join(args.work, "server-data"), "--no-access-log"],
                stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        if not wait_for(lambda: "listening on" in read(server_log) or server.poll() is not None,
                        30) or server.poll() is not None:
            raise Failure(f"bilvaro-server did not start: {read(server_log)[-2000:]}")
        email, password = create_account()

        templates = {}
        for side in sides:
            templates[side.name] = os.path.join(args.work, f"template-{side.name}")
            sign_in(side, templates[side.name], os.path.join(args.work, f"{side.name}.log"),
                    email, password)
            cache_home = os.path.join(templates[side.name], "cache")
            print(f"{side.name}: signed in through the page; session stored; cache home: "
                  f"{sorted(os.listdir(cache_home))}", flush=True)

        figures = {side.name: [] for side in sides}
        for i in range(args.runs):
            for side in sides if i % 2 == 0 else reversed(sides):
                elapsed, cpu, took, pss, rss, names, pages = measure(
                    side, templates[side.name], args.work,
                    os.path.join(args.work, f"{side.name}.log"), args.settle, args.cold_cache)
                figures[side.name].append((elapsed, pss, rss, cpu))
                print(f"run {i + 1} {side.name:6s} {elapsed * 1000:7.0f} ms to the home "
                      f"(its check took {took * 1000:.0f} ms; CPU {cpu * 1000:.0f} ms), "
                      f"PSS {pss / 1024:6.1f} MiB, "
                      f"RSS {rss / 1024:6.1f} MiB (PSS: {', '.join(names)}); "
                      f"pages: {[path_of(p) or '/' for p in pages]}", flush=True)
    except Failure as failure:
        print(f"desktop bench: {failure}", file=sys.stderr)
        return 1
    finally:
        if server is not None and server.poll() is None:
            end(server)

    medians = {name: [statistics.median(column) for column in zip(*runs)]
               for name, runs in figures.items()}
    host, anchor = medians["host"], medians["anchor"]
    # The two starts of a round ran back to back, under much the same load from the rest
    # of the machine: their ratio drifts less with that load than the medians do.
    paired = statistics.median(h[0] / a[0] for h, a in zip(figures["host"], figures["anchor"]))
    print(f"\nmedian of {args.runs} starts each, {'empty' if args.cold_cache else 'warm'} "
          f"web engine cache; {os.cpu_count()} cores; "
          f"{time.strftime('%Y-%m-%dT%H:%MZ', time.gmtime())}")
    print(f"{'':32s} {'host':>10s} {'anchor':>10s} {'host/anchor':>12s}")
    rows = [("start to signed-in home (ms)", 0, 1000.0), ("CPU time to the home (ms)", 3, 1000.0),
            ("memory, PSS (MiB)", 1, 1 / 1024), ("memory, RSS (MiB)", 2, 1 / 1024)]
    for label, column, scale in rows:
        print(f"{label:32s} {host[column] * scale:10.1f} {anchor[column] * scale:10.1f} "
              f"{host[column] / anchor[column]:11.2f}x")
    print(f"start to the home, median of the {args.runs} rounds' own host/anchor ratios: "
          f"{paired:.2f}x")
    if args.results:
        with open(args.results, "w") as out:
            out.write(f"runs {args.runs} starts\n")
            out.write(f"cold-cache {int(args.cold_cache)} flag\n")
            out.write(f"start-paired-ratio {paired:.3f} x\n")
            for name, values in medians.items():
                out.write(f"{name}-start {values[0] * 1000:.0f} ms\n")
                out.write(f"{name}-cpu {values[3] * 1000:.0f} ms\n")
                out.write(f"{name}-pss {values[1] / 1024:.1f} MiB\n")
                out.write(f"{name}-rss {values[2] / 1024:.1f} MiB\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
