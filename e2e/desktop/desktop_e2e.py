"""End-to-end test of the real bilvaro-desktop with the real site packed in.

Started by e2e/desktop/run inside a private D-Bus session and Xvfb, beside a
real bilvaro-server on 127.0.0.1:8080 (the address the packed site calls). It
reads which page the window shows the way a screen reader does: over AT-SPI,
where WebKitGTK exposes each document with its address ("URI") and controls.

  1. A fresh start (empty data folders, so no stored session) ends on "/login"
     and shows the sign-in buttons.
  2. A second launch with a bilvaro://auth/callback?code=… link, while the
     first runs, ends at once with 0; the running window goes to
     "/auth/callback?code=…". No sign-in was started in this window, so the
     auth client holds no code verifier to exchange the code with and sends
     nothing to the server: the page ends on "/login?error=oauth".
  3. A cold start by such a link (the program ended, then started with the
     link as its first launch) reaches "/auth/callback?code=…" as well,
     although the start page's own moves ("/" to "/app", then the sign-in
     guard's) race the link's, and ends the same way.
  4. Signed in by e-mail in the window (a household made over the API), the
     tray, read over D-Bus as a panel reads it, shows today's spending; its
     "기록하기" opens quick add in the window, and the entry typed there is
     counted in the tray's label at once.
  5. At the window's minimum size (960x640) quick add shows 저장 inside the
     window.
"""

import argparse
import codecs
import csv
import io
import json
import os
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import time
import urllib.request
import warnings

import gi

gi.require_version("Atspi", "2.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Atspi, Gdk, Gio, GLib  # noqa: E402

# Atspi's Document getters are deprecated in favour of names this version lacks.
warnings.simplefilter("ignore", DeprecationWarning)

ORIGIN = "bilvaro-app://localhost"
APP_NAME = "com.bilvaro.desktop"
# The real out/ is built without a Google client id, so the sign-in page offers e-mail only.
LOGIN_BUTTONS = ("이메일로 계속하기",)
OAUTH_FAILED = "Google 로그인을 마치지 못했어요. 다시 시도해 주세요."
SERVER_PORT = 8080  # fixed in the packed site when out/ was built


class Failure(Exception):
    pass


class Checks:
    """Runs named checks in order and prints each outcome; once one fails, the rest are
    reported as not run (each builds on the state the one before left)."""

    def __init__(self):
        self.results = []  # (name, error or None)

    def __call__(self, name, body):
        if self.results and self.results[-1][1] is not None:
            self.results.append((name, "not run: the check before failed"))
            print(f"SKIP {name}", flush=True)
            return
        try:
            body()
            self.results.append((name, None))
            print(f"ok   {name}", flush=True)
        except (Failure, GLib.Error) as failure:
            self.results.append((name, str(failure)))
            print(f"FAIL {name}\n     {failure}", flush=True)

    def failed_at_start(self, failure):
        self.results.append(("start", str(failure)))
        print(f"FAIL start\n     {failure}", flush=True)

    def summary(self, suite):
        """Prints the counts; answers the exit status."""
        failed = sum(1 for _, error in self.results if error is not None)
        print(f"{suite}: {len(self.results) - failed} passed, {failed} failed", flush=True)
        return 1 if failed else 0


def uri_of(node):
    try:
        if node is not None and node.get_role() == Atspi.Role.DOCUMENT_WEB:
            return node.get_document_attribute_value("URI")
    except GLib.Error:
        pass  # the document went away while we asked
    return None


class Window:
    """The program's accessible tree, and every page address it showed, in order."""

    # A page that leaves at once is still caught: these fire while it loads.
    EVENTS = ("document:load-complete", "object:state-changed:busy", "object:children-changed")

    def __init__(self, pid, name=APP_NAME):
        self.pid = pid
        self.name = name
        self.seen = []
        self._listener = Atspi.EventListener.new(self._on_event)
        for kind in self.EVENTS:
            self._listener.register(kind)

    def close(self):
        """Stops listening (the listener is process-wide: it hears every program)."""
        for kind in self.EVENTS:
            self._listener.deregister(kind)

    def _note(self, uri):
        if uri and (not self.seen or self.seen[-1] != uri):
            self.seen.append(uri)

    def _on_event(self, event):
        self._note(uri_of(event.source))
        if isinstance(event.any_data, Atspi.Accessible):
            self._note(uri_of(event.any_data))

    def applications(self):
        desktop = Atspi.get_desktop(0)
        apps = []
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_name() == self.name:
                    apps.append(app)
            except GLib.Error:
                pass
        return apps

    def application(self):
        for app in self.applications():
            try:
                if app.get_process_id() == self.pid:
                    return app
            except GLib.Error:
                pass
        return None

    def document(self):
        def find(node, depth):
            if node is None or depth > 12:
                return None
            try:
                if node.get_role() == Atspi.Role.DOCUMENT_WEB:
                    return node
                for i in range(node.get_child_count()):
                    found = find(node.get_child_at_index(i), depth + 1)
                    if found is not None:
                        return found
            except GLib.Error:
                return None
            return None

        return find(self.application(), 0)

    def current_uri(self):
        uri = uri_of(self.document())
        self._note(uri)
        return uri

    def find(self, role, name=None):
        """The accessibles of the current page with this role (and name)."""
        found = []

        def walk(node, depth):
            if node is None or depth > 40:
                return
            try:
                if node.get_role() == role and (name is None or node.get_name() == name):
                    found.append(node)
                for i in range(node.get_child_count()):
                    walk(node.get_child_at_index(i), depth + 1)
            except GLib.Error:
                pass

        walk(self.document(), 0)
        return found

    def find_named_containing(self, text):
        """Whether any accessible of the current page has a name containing this text."""

        def walk(node, depth):
            if node is None or depth > 40:
                return False
            try:
                if text in (node.get_name() or ""):
                    return True
                return any(walk(node.get_child_at_index(i), depth + 1)
                           for i in range(node.get_child_count()))
            except GLib.Error:
                return False

        return walk(self.document(), 0)

    def alerts(self):
        """The texts of the current page's alerts (role="alert")."""
        texts = []
        for alert in self.find(Atspi.Role.NOTIFICATION):
            try:
                texts.append(Atspi.Text.get_text(alert, 0, -1).replace("\ufffc", "").strip()
                             or alert.get_name())
            except GLib.Error:
                pass
        return texts

    def button_names(self):
        return [button.get_name() for button in self.find(Atspi.Role.PUSH_BUTTON)]

    def frame_extents(self):
        """(x, y, width, height) of the program's window on the screen."""
        app = self.application()
        for i in range(app.get_child_count() if app is not None else 0):
            frame = app.get_child_at_index(i)
            if frame is not None and frame.get_role() == Atspi.Role.FRAME:
                box = Atspi.Component.get_extents(frame, Atspi.CoordType.SCREEN)
                return box.x, box.y, box.width, box.height
        raise Failure("the program has no window")

    def frame_titles(self):
        app = self.application()
        titles = []
        if app is None:
            return titles
        for i in range(app.get_child_count()):
            frame = app.get_child_at_index(i)
            try:
                if frame.get_role() == Atspi.Role.FRAME and frame.get_state_set().contains(
                        Atspi.StateType.SHOWING):
                    titles.append(frame.get_name())
            except GLib.Error:
                pass
        return titles


WATCHER_XML = """<node><interface name='org.kde.StatusNotifierWatcher'>
<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>
<method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>
<property name='RegisteredStatusNotifierItems' type='as' access='read'/>
<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>
<property name='ProtocolVersion' type='i' access='read'/>
<signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>
</interface></node>"""


class Panel:
    """Stands in for the desktop panel: owns org.kde.StatusNotifierWatcher, notes where
    each tray item registers, and reads an item's label and menu as a panel does
    (StatusNotifierItem properties, com.canonical.dbusmenu). Served by the default main
    context, which wait_for runs."""

    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        self.item = None  # (bus name, object path) of the latest registration
        self.owned = False
        info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML)
        self.bus.register_object("/StatusNotifierWatcher", info.interfaces[0],
                                 self._on_call, self._on_get, None)
        Gio.bus_own_name_on_connection(self.bus, "org.kde.StatusNotifierWatcher",
                                       Gio.BusNameOwnerFlags.NONE,
                                       lambda *_: setattr(self, "owned", True), None)
        if wait_for(lambda: self.owned, 10) is not True:
            raise Failure("could not own org.kde.StatusNotifierWatcher on the session bus")

    def _on_call(self, _bus, sender, _path, _interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            service = parameters.unpack()[0]
            self.item = (sender, service) if service.startswith("/") else (
                service, "/StatusNotifierItem")
        invocation.return_value(None)

    def _on_get(self, _bus, _sender, _path, _interface, name):
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        if name == "ProtocolVersion":
            return GLib.Variant("i", 0)
        return GLib.Variant("as", [])

    def _call(self, path, interface, method, args, reply_type):
        return self.bus.call_sync(self.item[0], path, interface, method, args,
                                  GLib.VariantType(reply_type) if reply_type else None,
                                  Gio.DBusCallFlags.NONE, 5000, None)

    def prop(self, name):
        reply = self._call(self.item[1], "org.freedesktop.DBus.Properties", "Get",
                           GLib.Variant("(ss)", ("org.kde.StatusNotifierItem", name)), "(v)")
        return reply.unpack()[0]

    def label(self):
        """The item's label (the text beside its icon), or None while there is no item."""
        if self.item is None:
            return None
        try:
            return self.prop("XAyatanaLabel")
        except GLib.Error:
            return None

    def click(self, text):
        """Clicks the tray menu item with this label, as a panel does."""
        menu = self.prop("Menu")
        layout = self._call(menu, "com.canonical.dbusmenu", "GetLayout",
                            GLib.Variant("(iias)", (0, -1, [])), None).unpack()
        items = {child[1].get("label"): child[0] for child in layout[1][2]}
        if text not in items:
            raise Failure(f"the tray menu has no item {text!r}: {list(items)}")
        self._call(menu, "com.canonical.dbusmenu", "Event",
                   GLib.Variant("(isvu)", (items[text], "clicked", GLib.Variant("i", 0), 0)),
                   None)


def wait_for(condition, timeout):
    """Runs the event loop until condition() is true (returns its last value)."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + timeout
    while True:
        while context.pending():
            context.iteration(False)
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(0.005)


def wait_for_sign_in_card(window, program, stderr_file, seconds):
    """Waits until the program's one window, titled 콩지, shows the sign-in card."""
    login = ORIGIN + "/login"
    if wait_for(lambda: window.current_uri() == login
                and all(b in window.button_names() for b in LOGIN_BUTTONS), seconds) is not True:
        raise Failure(f"the window never showed {login} with {LOGIN_BUTTONS}; pages seen: "
                      f"{window.seen}; buttons: {window.button_names()}; program "
                      f"{'runs' if program.poll() is None else 'ended'}; "
                      f"stderr: {read(stderr_file)[-2000:]}")
    if window.frame_titles() != ["콩지"]:
        raise Failure(f"expected one shown window titled 콩지, got {window.frame_titles()}")


def press(window, role, name, timeout=20):
    """Presses the current page's first accessible with this role and name (a name test when
    name is callable). A node found can be gone by the time it is pressed, when the page
    redraws (the layouts switch as the window crosses the wide threshold): it is then found
    again. Returns whether one was pressed."""

    def found_and_pressed():
        matches = [node for node in window.find(role)
                   if (name(node.get_name() or "") if callable(name) else
                       node.get_name() == name)]
        if not matches:
            return False
        try:
            Atspi.Action.do_action(matches[0], 0)
            return True
        except GLib.Error:
            return False

    return wait_for(found_and_pressed, timeout) is True


def dark_pixels(shot, x, y, width, height):
    """Pixels darker than mid-grey in the rectangle (every second one counted)."""
    channels, stride, pixels = shot.get_n_channels(), shot.get_rowstride(), shot.get_pixels()
    dark = 0
    for row in range(max(y, 0), min(y + height, shot.get_height())):
        start = row * stride
        for col in range(max(x, 0), min(x + width, shot.get_width()), 2):
            p = start + col * channels
            if pixels[p] + pixels[p + 1] + pixels[p + 2] < 300:
                dark += 1
    return dark


def screenshot(window, path):
    """Saves the screen once the window shows its page: not blank (dark text on the light
    page), and still for 2 s, longer than the start-up animation holds its logo."""
    x, y, width, height = window.frame_extents()
    root = Gdk.get_default_root_window()
    state = {"shot": None, "since": time.monotonic()}

    def settled():
        shot = Gdk.pixbuf_get_from_window(root, 0, 0, root.get_width(), root.get_height())
        if shot is None:
            return False
        previous = state["shot"]
        if previous is None or previous.get_pixels() != shot.get_pixels():
            state["shot"], state["since"] = shot, time.monotonic()
            return False
        # A window still blank is not settled: under load WebKit may paint seconds later.
        if dark_pixels(shot, x, y, width, height) <= 200:
            state["since"] = time.monotonic()
            return False
        return time.monotonic() - state["since"] >= 2.0

    still = wait_for(lambda: settled() or time.sleep(0.25), 20)
    shot = state["shot"]
    if shot is None or dark_pixels(shot, x, y, width, height) <= 200:
        raise Failure(f"the window stayed blank (at {x},{y} {width}x{height})")
    if not still:
        print(f"     note: the window kept changing; {path} is its last look", flush=True)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if shutil.which("import"):
        subprocess.run(["import", "-window", "root", path], check=True, timeout=30)
    elif not shot.savev(path, "png", [], []):
        raise Failure(f"could not save a screenshot to {path}")


def bus_name_released():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus", "NameHasOwner",
                          GLib.Variant("(s)", (APP_NAME,)), GLib.VariantType("(b)"),
                          Gio.DBusCallFlags.NONE, 5000, None)
    return not reply.unpack()[0]


def end(process):
    """SIGTERM, and SIGKILL when the process has not ended 10 s later."""
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def names_link(name, label):
    """Whether a link's accessible name is `label`'s: it starts with it, or holds
    "label:" after what the link shows (the header's initials, "나 도, 설정: 나, 도윤")."""
    return name.startswith(label) or f"{label}:" in name


def end_run(processes, logs, artifacts):
    """Ends the run's processes still going and keeps their logs in the artifacts."""
    for process in processes:
        if process is not None and process.poll() is None:
            end(process)
    os.makedirs(artifacts, exist_ok=True)
    for log in logs:
        if os.path.exists(log):
            shutil.copy(log, artifacts)


def port_in_use(port):
    with socket.socket() as probe:
        return probe.connect_ex(("127.0.0.1", port)) == 0


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def access_lines(log, request):
    """Access-log lines of `request` ("POST /auth/v1/token"): 'TIME IP "REQUEST" STATUS …'."""
    return [line for line in read(log).splitlines() if f'"{request}"' in line]


def server_call(method, path, body=None, token=None, port=SERVER_PORT):
    """The test's own request to the server (sign-up, household set-up); answers the JSON."""
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = f"Bearer {token}"
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}", method=method,
                                     headers=headers,
                                     data=None if body is None else json.dumps(body).encode())
    with urllib.request.urlopen(request, timeout=10) as answer:
        return json.loads(answer.read() or b"null")


def program_env(work):
    """The program's environment with its own empty data folders under `work`, and the
    downloads folder it will report (named as the desktop names it; not made yet)."""
    home = os.path.join(work, "home")
    env = dict(os.environ)
    env.pop("NO_AT_BRIDGE", None)  # the accessibility bridge is how the test reads the page
    env.update(HOME=home,
               XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_RUNTIME_DIR=os.path.join(home, "run"))
    for key in ("XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
        os.makedirs(env[key], mode=0o700)
    with open(os.path.join(env["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as dirs:
        dirs.write('XDG_DOWNLOAD_DIR="$HOME/Downloads-e2e"\n')
    return env, os.path.join(home, "Downloads-e2e")


def start_server(program, work, log, *extra, port=SERVER_PORT):
    """bilvaro-server on the packed site's address (or `port`), data under `work`, once it
    listens."""
    with open(log, "wb") as out:
        server = subprocess.Popen(
            [program, "--listen", f"127.0.0.1:{port}",
             "--data", os.path.join(work, "server-data"), *extra],
            stdout=out, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    if not wait_for(lambda: "listening on" in read(log) or server.poll() is not None,
                    30) or server.poll() is not None:
        end(server)
        raise Failure(f"bilvaro-server did not start: {read(log)[-2000:]}")
    return server


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, timeout=20, capture_output=True,
                          text=True).stdout


def type_into(pid, node, text, shown=None):
    """Types into a field of the page as a person does: focus the window, click the field,
    then real key presses (a value set from outside would bypass the page's own handlers).
    `shown` is what the field then holds when it formats what was typed (default: text)."""
    windows = xdotool("search", "--onlyvisible", "--pid", str(pid)).split()
    if not windows:
        raise Failure("the program shows no window to type into")
    masked = node.get_role() == Atspi.Role.PASSWORD_TEXT

    def holds_text():
        try:
            now = Atspi.Text.get_text(node, 0, -1)
        except GLib.Error:
            return False
        return now == (text if shown is None else shown) or (masked and len(now) == len(text))

    # On a loaded machine a click may land before the field takes focus, or key presses may
    # be lost: the field is read back and typed again from empty until it holds the text.
    for _ in range(3):
        xdotool("windowfocus", "--sync", windows[-1])
        box = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
        xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                "click", "1")
        xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
        xdotool("type", "--delay", "40", text)
        if wait_for(holds_text, 3) is True:
            return
    raise Failure(f"typing {text!r} into a field did not stick")


def sign_in(window, pid, email, password):
    """Signs in by e-mail in the window, from the sign-in page, and waits for home."""
    if not window.find(Atspi.Role.ENTRY, "이메일"):
        buttons = window.find(Atspi.Role.PUSH_BUTTON, LOGIN_BUTTONS[0])
        if not buttons:
            raise Failure(f"no {LOGIN_BUTTONS[0]!r} button; buttons: {window.button_names()}")
        Atspi.Action.do_action(buttons[0], 0)
    if not wait_for(lambda: window.find(Atspi.Role.ENTRY, "이메일")
                    and window.find(Atspi.Role.PASSWORD_TEXT, "비밀번호"), 20):
        raise Failure("the sign-in page shows no e-mail form")
    type_into(pid, window.find(Atspi.Role.ENTRY, "이메일")[0], email)
    type_into(pid, window.find(Atspi.Role.PASSWORD_TEXT, "비밀번호")[0], password)
    Atspi.Action.do_action(window.find(Atspi.Role.PUSH_BUTTON, LOGIN_BUTTONS[0])[0], 0)
    home = ORIGIN + "/app"
    if wait_for(lambda: window.current_uri() == home, 30) is not True:
        raise Failure(f"signing in did not reach {home}; pages: {window.seen}; "
                      f"alerts: {window.alerts()}")


def suite_arguments():
    """What e2e/desktop/run hands each suite: the program, the server, a work folder and
    the artifacts folder."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--artifacts", required=True)
    return parser.parse_args()


def unfit_session(suite):
    """The exit status for a session the suite cannot run in (no display or session bus,
    or the packed site's server address taken), after saying why; 0 when it can run."""
    if not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        print(f"{suite}: needs an X display and a private session bus (use e2e/desktop/run)",
              file=sys.stderr)
        return 2
    if port_in_use(SERVER_PORT):
        print(f"{suite}: 127.0.0.1:{SERVER_PORT} is in use. The site packed into the "
              f"program calls http://127.0.0.1:{SERVER_PORT} (fixed when out/ was built), so "
              "the test needs that port for its own bilvaro-server: stop what listens there.",
              file=sys.stderr)
        return 1
    return 0


def main():
    args = suite_arguments()
    if status := unfit_session("desktop e2e"):
        return status
    Gdk.init([])
    panel = Panel()

    env, downloads = program_env(args.work)
    server_log = os.path.join(args.work, "server.log")
    stderr_first = os.path.join(args.work, "first.stderr")
    stderr_second = os.path.join(args.work, "second.stderr")
    stderr_cold = os.path.join(args.work, "cold.stderr")

    check = Checks()
    server = first = window = None

    def launch_again(link):
        with open(stderr_second, "wb") as err:
            second = subprocess.Popen([args.program, link], env=env, stdout=err, stderr=err)
        # Not second.wait(): the page events keep being handled meanwhile.
        if wait_for(lambda: second.poll() is not None, 30) is False:
            second.kill()
            second.wait()
            raise Failure("the second launch did not end within 30 s")
        status = second.returncode
        if status != 0:
            raise Failure(f"the second launch ended with {status}: {read(stderr_second)[-2000:]}")

    def still_one_instance():
        if first.poll() is not None:
            raise Failure(f"the first instance ended ({first.returncode})")
        apps = [app.get_process_id() for app in window.applications()]
        if apps != [first.pid]:
            raise Failure(f"expected only the first instance ({first.pid}) on the bus, got {apps}")

    def fresh_start_shows_login():
        wait_for_sign_in_card(window, first, stderr_first, 60)
        screenshot(window, os.path.join(args.artifacts, "fresh-start-login.png"))
        print(f"     pages: {window.seen}", flush=True)

    def callback_then_sign_in_failure(code, start, launched_by):
        """The window goes to the callback page of `code` and ends on the failed sign-in."""
        callback = f"{ORIGIN}/auth/callback?code={code}"
        after = ORIGIN + "/login?error=oauth"
        # Waits on the addresses the events bring rather than walking the tree
        # on every turn, so that the events of a page that leaves at once are
        # read while it is still there.
        wait_for(lambda: after in window.seen[start:], 30)
        wait_for(lambda: window.current_uri() == after, 5)
        pages = window.seen[start:]
        # The callback page of a code link is the only way to "/login?error=oauth"
        # (a lost link leaves the window on "/login" or "/app"), so ending there
        # proves the link reached it. The page itself leaves within milliseconds
        # once it finds no sign-in under way, and on a fast machine it can come
        # and go between two accessibility events; it is reported when seen.
        if after not in pages or window.current_uri() != after:
            raise Failure(f"the window did not end on {after} after {launched_by}, so the "
                          f"link never reached {callback}; pages: {pages}")
        if callback in pages and after not in pages[pages.index(callback) + 1:]:
            raise Failure(f"the callback page did not end on {after}; pages: {pages}")
        if not wait_for(lambda: OAUTH_FAILED in window.alerts(), 30):
            raise Failure(f"{after} does not say {OAUTH_FAILED!r}; alerts: {window.alerts()}")
        still_one_instance()
        print(f"     pages: {pages}; alerts: {window.alerts()}", flush=True)
        print(f"     token requests at the server: "
              f"{len(access_lines(server_log, 'POST /auth/v1/token'))}", flush=True)

    def link_reaches_running_page():
        code = "e2e" + secrets.token_hex(8)
        start = len(window.seen)
        launch_again(f"bilvaro://auth/callback?code={code}")
        callback_then_sign_in_failure(code, start, "the second launch")
        screenshot(window, os.path.join(args.artifacts, "after-callback-link.png"))

    def cold_start_by_link_reaches_callback():
        nonlocal first, window
        first.send_signal(signal.SIGTERM)
        try:
            first.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("the first instance did not end on SIGTERM within 10 s") from None
        # A launch while the bus still names the ended instance would take
        # itself for a second one.
        if wait_for(bus_name_released, 10) is not True:
            raise Failure(f"{APP_NAME} is still owned on the bus after the first instance ended")
        code = "cold" + secrets.token_hex(8)
        with open(stderr_cold, "wb") as err:
            first = subprocess.Popen([args.program, f"bilvaro://auth/callback?code={code}"],
                                     env=env, stdout=err, stderr=err)
        window = Window(first.pid)
        callback_then_sign_in_failure(code, 0, "the cold start")
        screenshot(window, os.path.join(args.artifacts, "cold-start-callback-link.png"))

    def tray_follows_todays_spending():
        email = f"desktop-{secrets.token_hex(6)}@example.com"
        password = "correct-horse-7"
        session = server_call("POST", "/auth/v1/signup", {"email": email, "password": password})
        server_call("POST", "/api/v2/household", {"name": "우리집"}, session["access_token"])

        if wait_for(lambda: panel.item is not None, 30) is not True:
            raise Failure("the tray item never registered with the panel")
        if panel.label():
            raise Failure(f"signed out, the tray shows {panel.label()!r} beside its icon")

        sign_in(window, first.pid, email, password)

        # Nothing spent today yet.
        if wait_for(lambda: panel.label() == "오늘 지출: 0원", 30) is not True:
            raise Failure(f"signed in, the tray label is {panel.label()!r}")
        print(f"     tray label: {panel.label()!r}", flush=True)

        # The tray's 기록하기 opens quick add in the window; an entry saved there
        # reaches the tray's label at once.
        panel.click("기록하기")
        if not wait_for(lambda: window.find(Atspi.Role.DIALOG, "기록하기"), 20):
            raise Failure("the tray's 기록하기 did not open quick add in the window")
        line = wait_for(lambda: window.find(Atspi.Role.ENTRY, "한 줄 기록"), 10)
        if not line:
            raise Failure("quick add has no line field")
        type_into(first.pid, line[0], "coffee 4500")
        xdotool("key", "Return")
        if wait_for(lambda: panel.label() == "오늘 지출: 4,500원", 30) is not True:
            raise Failure(f"after the entry the tray label is {panel.label()!r}")
        if wait_for(lambda: not window.find(Atspi.Role.DIALOG, "기록하기"), 10) is not True:
            raise Failure("quick add stayed open after saving")
        print(f"     tray label: {panel.label()!r}; tooltip: {panel.prop('Title')!r}", flush=True)
        screenshot(window, os.path.join(args.artifacts, "home-after-tray-entry.png"))

    def quick_add_fits_the_smallest_window():
        # At the window's minimum size (960x640, the narrow layout) quick add shows its
        # keypad and 저장 inside the window, with nothing scrolled.
        windows = xdotool("search", "--onlyvisible", "--pid", str(first.pid), "--name", "^콩지$")
        window_id = windows.split()[0]
        xdotool("windowsize", window_id, "960", "640")
        if wait_for(lambda: window.frame_extents()[2:] == (960, 640), 10) is not True:
            raise Failure(f"the window did not take 960x640: {window.frame_extents()}")
        try:
            panel.click("기록하기")
            if not wait_for(lambda: window.find(Atspi.Role.DIALOG, "기록하기"), 20):
                raise Failure("the tray's 기록하기 did not open quick add at 960x640")
            save = wait_for(lambda: window.find(Atspi.Role.PUSH_BUTTON, "저장"), 10)
            if not save:
                raise Failure(f"quick add shows no 저장; buttons: {window.button_names()}")
            time.sleep(0.5)  # the sheet's opening motion
            x, y, width, height = window.frame_extents()
            box = Atspi.Component.get_extents(save[0], Atspi.CoordType.SCREEN)
            print(f"     저장 at {box.x},{box.y} {box.width}x{box.height} in the window at "
                  f"{x},{y} {width}x{height}", flush=True)
            screenshot(window, os.path.join(args.artifacts, "quick-add-960x640.png"))
            if box.width <= 0 or box.y < y or box.y + box.height > y + height:
                raise Failure(f"저장 lies outside the window: {box.x},{box.y} "
                              f"{box.width}x{box.height} in {x},{y} {width}x{height}")
            xdotool("key", "Escape")
            if wait_for(lambda: not window.find(Atspi.Role.DIALOG, "기록하기"), 10) is not True:
                raise Failure("quick add stayed open after Escape")
        finally:
            xdotool("windowsize", window_id, "1280", "800")
            wait_for(lambda: window.frame_extents()[2:] == (1280, 800), 10)

    def tabs_open_their_screens():
        # Signed in by the check before: the dock's tabs reach each screen in the window,
        # and each shows what it is for (the entry just added, the report's month arrows).
        for tab, route, expected in (("내역", "/app/ledger", "coffee"),
                                     ("리포트", "/app/reports", "지난달"),
                                     ("홈", "/app", "coffee")):
            if not press(window, Atspi.Role.LINK, tab):
                raise Failure(f"no {tab!r} tab on {window.current_uri()}")
            if wait_for(lambda: window.current_uri() == ORIGIN + route, 20) is not True:
                raise Failure(f"the {tab!r} tab did not reach {route}; pages: {window.seen}")
            if wait_for(lambda: window.find_named_containing(expected), 20) is not True:
                raise Failure(f"{route} shows nothing named with {expected!r}; "
                              f"alerts: {window.alerts()}")
            name = route.strip("/").replace("/", "-")
            screenshot(window, os.path.join(args.artifacts, f"{name}.png"))

    def export_lands_in_downloads():
        # Signed in, with today's entry: the settings' CSV button saves the month's file in
        # the downloads folder, next to (never over) a file of the same name, and the page
        # stays on the settings.
        month = time.strftime("%Y-%m")
        name = f"bilvaro-{month}.csv"
        os.makedirs(downloads, exist_ok=True)
        existing = os.path.join(downloads, name)
        with open(existing, "w") as earlier:
            earlier.write("earlier download\n")
        if not press(window, Atspi.Role.LINK, lambda name: names_link(name, "설정")):
            raise Failure(f"no settings link on {window.current_uri()}")
        settings = ORIGIN + "/app/settings"
        if wait_for(lambda: window.current_uri() == settings, 20) is not True:
            raise Failure(f"the settings link did not reach {settings}; pages: {window.seen}")
        button = wait_for(lambda: window.find(Atspi.Role.PUSH_BUTTON, "CSV, 이번 달 내역 CSV로 받기"), 20)
        if not button:
            raise Failure(f"the settings show no CSV button; buttons: {window.button_names()}")
        Atspi.Action.do_action(button[0], 0)
        saved = os.path.join(downloads, f"bilvaro-{month} (1).csv")
        if wait_for(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, 30) is not True:
            raise Failure(f"no {saved}; the folder holds {sorted(os.listdir(downloads))}; "
                          f"stderr: {read(stderr_cold)[-2000:]}")
        time.sleep(0.5)  # the download may still be writing
        with open(saved, "rb") as csv_file:
            data = csv_file.read()
        if not data.startswith(codecs.BOM_UTF8):
            raise Failure(f"the saved file lacks the byte-order mark: {data[:100]!r}")
        rows = list(csv.reader(io.StringIO(data.decode("utf-8-sig"), newline="")))
        if rows[0][:4] != ["날짜", "시간", "종류", "이름"] or not any(
                row[3] == "coffee" and row[6] == "4500" for row in rows[1:]):
            raise Failure(f"the saved file is not the month's CSV with today's entry: {rows}")
        if read(existing) != "earlier download\n":
            raise Failure("the download replaced the file that was already there")
        if window.current_uri() != settings:
            raise Failure(f"the download took the window to {window.current_uri()}")
        print(f"     saved: {sorted(os.listdir(downloads))}", flush=True)
        screenshot(window, os.path.join(args.artifacts, "settings-after-export.png"))

    def privacy_page_leads_back():
        # On the settings, signed in: the privacy page opens in the window, and its header
        # leads back into the app (the window has no address bar or back button of its own).
        if not press(window, Atspi.Role.LINK, "개인정보 처리방침"):
            raise Failure(f"the settings show no privacy link on {window.current_uri()}")
        privacy = (ORIGIN + "/privacy", ORIGIN + "/privacy.html")
        if wait_for(lambda: window.current_uri() in privacy, 20) is not True:
            raise Failure(f"the privacy link did not reach /privacy; pages: {window.seen}")
        screenshot(window, os.path.join(args.artifacts, "privacy-from-settings.png"))
        if not press(window, Atspi.Role.LINK, "내 가계부"):
            raise Failure(f"the privacy page offers no way back to the app; links: "
                          f"{[link.get_name() for link in window.find(Atspi.Role.LINK)]}")
        if wait_for(lambda: window.current_uri() == ORIGIN + "/app", 20) is not True:
            raise Failure(f"the way back did not reach /app; pages: {window.seen}")

    try:
        server = start_server(args.server, args.work, server_log)

        with open(stderr_first, "wb") as err:
            first = subprocess.Popen([args.program], env=env, stdout=err, stderr=err)
        window = Window(first.pid)

        check("fresh start opens on the sign-in page", fresh_start_shows_login)
        check("a second launch with a callback link reaches the running page",
              link_reaches_running_page)
        check("a cold start by a callback link reaches the callback page",
              cold_start_by_link_reaches_callback)
        check("signed in, the tray shows today's spending and its 기록하기 opens quick add",
              tray_follows_todays_spending)
        check("at the window's minimum size, quick add shows 저장 inside the window",
              quick_add_fits_the_smallest_window)
        check("signed in, the dock's tabs open the ledger, reports and home in the window",
              tabs_open_their_screens)
        check("the settings' CSV export is saved in the downloads folder, never over a file",
              export_lands_in_downloads)
        check("the privacy page opened from the settings leads back to the app",
              privacy_page_leads_back)
    except Failure as failure:
        check.failed_at_start(failure)
    finally:
        end_run((first, server), (server_log, stderr_first, stderr_second, stderr_cold),
                args.artifacts)

    return check.summary("desktop e2e")


if __name__ == "__main__":
    sys.exit(main())
