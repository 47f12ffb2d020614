"""A couple's month on the real bilvaro-desktop, as they meet it.

Started by e2e/desktop/run inside a private D-Bus session and Xvfb, beside a real
bilvaro-server on 127.0.0.1:8080 that records due fixed costs within a second. Two
partners sign up and share a household, and the days before today (with a
subscription due today, which the server's job records) are written through the API;
the first partner then signs in in the window and, there only, records today (a typed
line, the keypad in dollars), adds the rent in the fixed-cost editor, sorts the
unsorted entries, edits one, deletes one (chosen with Space: a row's check box is not
exposed to assistive technology inside its option) and takes
it back, deletes another, reads home, the report and a briefing, switches the
currency to dollars and back, exports the month into the downloads folder and
finally deletes the account with the typed confirmation; the partner keeps the
household. Every figure read from the window (over AT-SPI, as a screen reader reads
it) and the tray's label is recomputed here from the API's entries and fixed costs.
"""

import codecs
import csv
import io
import os
import secrets
import subprocess
import sys
import time
import urllib.error
from decimal import ROUND_HALF_UP, Decimal

from desktop_e2e import (
    ORIGIN,
    Atspi,
    Checks,
    Failure,
    GLib,
    Gdk,
    Panel,
    Window,
    end_run,
    names_link,
    port_in_use,
    program_env,
    read,
    screenshot,
    server_call,
    sign_in,
    start_server,
    suite_arguments,
    type_into,
    wait_for,
    xdotool,
)

PASSWORD = "correct-horse-7"
BUDGET = 2_000_000
WIDE = (1280, 800)  # the program's own start size
NARROW = (960, 900)  # the narrowest the window goes; under 1024 px the screens are narrow

TODAY = time.localtime()
TODAY_KEY = time.strftime("%Y-%m-%d", TODAY)
THIS_MONTH = TODAY_KEY[:7]
M = TODAY.tm_mon
# A button that opens a menu is exposed with a role of its own.
MENU_BUTTON = (Atspi.Role.PUSH_BUTTON, Atspi.Role.PUSH_BUTTON_MENU, Atspi.Role.COMBO_BOX)


def local_zone():
    """The IANA zone the program (and so the page) keeps its days in."""
    if os.environ.get("TZ", "").lstrip(":"):
        return os.environ["TZ"].lstrip(":")
    link = os.path.realpath("/etc/localtime")
    return link.split("/zoneinfo/", 1)[1] if "/zoneinfo/" in link else "UTC"


def money(amount, signed=False):
    """Won as the screens write them: rounded half away from zero, grouped the en-US way."""
    whole = Decimal(abs(amount)).quantize(Decimal(1), rounding=ROUND_HALF_UP)
    return ("-" if signed and amount < 0 else "") + f"{whole:,}"


def won(amount, signed=False):
    return money(amount, signed) + "원"


def days_in_month(year, month):
    return (31, 29 if year % 4 == 0 and (year % 100 or year % 400 == 0) else 28, 31, 30, 31,
            30, 31, 31, 30, 31, 30, 31)[month - 1]


def daily_limit(amount, days):
    """What may be spent per day over `days` days, rounded down to 100 won, never negative."""
    if days <= 0:
        return 0
    return max(0, (int(amount / days / 100 + 1e-9)) * 100)


def percents_of(amounts):
    """Whole percentages adding up to 100, the largest remainders rounded up first."""
    total = sum(amounts)
    if total <= 0:
        return [0 for _ in amounts]
    exact = [a / total * 100 for a in amounts]
    percents = [int(e) for e in exact]
    order = sorted(range(len(exact)), key=lambda i: (-(exact[i] - int(exact[i])), i))
    for index in order[:100 - sum(percents)]:
        percents[index] += 1
    return percents


def api(method, path, body=None, token=None):
    """The backend's answer (the envelope's data) to the partner holding `token`."""
    answer = server_call(method, "/api/v2" + path, body, token)
    return answer.get("data") if isinstance(answer, dict) else answer


def eventually(read_value, holds, what, timeout=20):
    """Reads until the value holds: the page writes in the background, the server's jobs
    on their own time."""
    last = []

    def attempt():
        last[:] = [read_value()]
        return bool(holds(last[0]))

    if wait_for(lambda: attempt() or time.sleep(0.2), timeout) is not True:
        raise Failure(f"{what} never held; last read: {last[0] if last else None!r}")
    return last[0]


class Page:
    """The window's page as a screen reader meets it, with the hands of a person."""

    def __init__(self, window, pid):
        self.window = window
        self.pid = pid

    def wait(self, role, name, timeout=20, prefix=False, within=None):
        """The first accessible with this role and name (or name prefix), once it shows."""

        roles = role if isinstance(role, tuple) else (role,)

        def found():
            nodes = descendants(self.window.document() if within is None else within, roles)
            return [n for n in nodes if name_of(n) == name
                    or (prefix and name_of(n).startswith(name))]

        nodes = wait_for(found, timeout)
        if not nodes:
            raise Failure(f"no {'/'.join(r.value_nick for r in roles)} named {name!r} on "
                          f"{self.window.current_uri()}; "
                          f"buttons: {self.window.button_names()}; alerts: {self.window.alerts()}")
        return nodes[0]

    def press(self, role, name, **options):
        # A page that re-renders may replace the node between finding and clicking it:
        # the click then goes to its successor.
        for _ in range(3):
            node = self.wait(role, name, **options)
            if act(node):
                return node
            time.sleep(0.3)
        raise Failure(f"{name!r} kept going away before it could be clicked")

    def click(self, node):
        """A real mouse click in the middle of the node (for rows that answer clicks only)."""
        self.focus()
        box = Atspi.Component.get_extents(node, Atspi.CoordType.SCREEN)
        xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                "click", "1")

    def focus(self):
        windows = xdotool("search", "--onlyvisible", "--pid", str(self.pid)).split()
        if not windows:
            raise Failure("the program shows no window")
        xdotool("windowfocus", "--sync", windows[-1])
        return windows[-1]

    def resize(self, size):
        """Resizes the window and waits until the page has the new width."""
        window = self.focus()
        xdotool("windowsize", "--sync", window, str(size[0]), str(size[1]))
        if wait_for(lambda: abs(self.window.frame_extents()[2] - size[0]) < 4, 10) is not True:
            raise Failure(f"the window did not take the size {size}: "
                          f"{self.window.frame_extents()}")
        time.sleep(0.5)  # the page's width query answers on its next frame

    def type(self, role, name, text):
        type_into(self.pid, self.wait(role, name), text)

    def go(self, tab, route):
        """Follows a link of the frame's navigation and waits for its page. A dock tab's
        name starts with `tab`; the header's initials are named "나 도, 설정: …", so a
        name holding "`tab`:" counts too."""
        for _ in range(3):  # a link the page re-rendered meanwhile is looked up again
            links = wait_for(lambda: [link for link in self.window.find(Atspi.Role.LINK)
                                      if names_link(name_of(link), tab)], 20)
            if not links:
                raise Failure(f"no {tab!r} link on {self.window.current_uri()}")
            if act(links[0]):
                break
        if wait_for(lambda: self.window.current_uri() == ORIGIN + route, 20) is not True:
            raise Failure(f"the {tab!r} link did not reach {route}; pages: {self.window.seen}")

    def names(self):
        """Every accessible name on the page."""
        names = []

        def walk(node, depth):
            if node is None or depth > 40:
                return
            try:
                if node.get_name():
                    names.append(node.get_name())
                for i in range(node.get_child_count()):
                    walk(node.get_child_at_index(i), depth + 1)
            except GLib.Error:
                pass

        walk(self.window.document(), 0)
        return names

    def text(self):
        """The page's text, every node's own text on a line of its own."""
        return text_of(self.window.document())

    def shows(self, expected, what, timeout=20):
        """Waits until the page's names and text lines hold every expected one (exact, or
        as a prefix when it ends with "…")."""

        def missing():
            names = self.names() + self.text().split("\n")
            return [e for e in expected
                    if not any(n == e or (e.endswith("…") and n.startswith(e[:-1]))
                               for n in names)]

        if wait_for(lambda: not missing(), timeout) is not True:
            raise Failure(f"{what} does not show {missing()}; its names: "
                          f"{[n for n in self.names() if any(c.isdigit() for c in n)]}; "
                          f"its text: {self.text()[:1500]!r}")


def name_of(node):
    """The node's name; "" for a node the page has just taken away."""
    try:
        return node.get_name() or ""
    except GLib.Error:
        return ""


def act(node):
    """The node's default action (a click). The page answers it from its own event loop:
    under load the reply can outlast the call's timeout although the click was made, so a
    missing reply is not a failure; every caller waits for the click's effect. False when
    the page took the node away before the click."""
    try:
        Atspi.Action.do_action(node, 0)
    except GLib.Error as error:
        if "no longer exists" in str(error):
            return False  # taken away by the page
        if "Did not receive a reply" not in str(error):
            raise Failure(f"could not click {name_of(node)!r}: {error}") from None
    return True


def text_of(node):
    """The text of a node and everything in it, each node's own text on a line of its own."""
    lines = []

    def walk(n, depth):
        if n is None or depth > 40:
            return
        try:
            own = Atspi.Text.get_text(n, 0, -1).replace("\ufffc", "\n").strip()
            if own:
                lines.append(own)
        except GLib.Error:
            pass  # no text of its own
        try:
            for i in range(n.get_child_count()):
                walk(n.get_child_at_index(i), depth + 1)
        except GLib.Error:
            pass

    walk(node, 0)
    return "\n".join(lines)


def descendants(node, roles):
    """The accessibles under `node` with one of these roles (or this role)."""
    roles = roles if isinstance(roles, tuple) else (roles,)
    found = []

    def walk(n, depth):
        if n is None or depth > 40:
            return
        try:
            if n.get_role() in roles:
                found.append(n)
            for i in range(n.get_child_count()):
                walk(n.get_child_at_index(i), depth + 1)
        except GLib.Error:
            pass

    walk(node, 0)
    return found


def main():
    args = suite_arguments()
    if port_in_use(8080):
        print("desktop acceptance: 127.0.0.1:8080 is in use; the packed site calls its server "
              "there", file=sys.stderr)
        return 1
    Gdk.init([])
    # Replies from a busy page may take longer than the library's default of 800 ms.
    Atspi.set_timeout(5000, 15000)
    panel = Panel()
    env, downloads = program_env(args.work)
    shots = os.path.join(args.artifacts, "acceptance")
    server_log = os.path.join(args.work, "acceptance-server.log")
    program_log = os.path.join(args.work, "acceptance-program.stderr")
    data = os.path.join(args.work, "server-data")
    check = Checks()
    state = {}
    server = program = None
    page = None

    def shot(name):
        screenshot(page.window, os.path.join(shots, f"{name}.png"))

    def entries(token=None):
        return api("GET", f"/entries?month={THIS_MONTH}", token=token or state["a"])

    def entry_named(name):
        return next((e for e in entries() if e["name"] == name), None)

    def couple_and_earlier_days():
        tokens = []
        for who in ("a", "b"):
            email = f"accept-{who}-{secrets.token_hex(5)}@example.com"
            session = server_call("POST", "/auth/v1/signup", {"email": email, "password": PASSWORD})
            tokens.append(session["access_token"])
            state[f"{who}-email"] = email
        state["a"], state["b"] = tokens
        # The household keeps its days in the zone of the program's clock, as onboarding in
        # the window would set it: the server's "today" (when a fixed cost falls due) is then
        # the page's.
        created = api("POST", "/household", {"name": "우리집", "monthlyBudget": BUDGET,
                                             "timezone": local_zone()}, state["a"])
        api("POST", "/household/join", {"inviteCode": created["inviteCode"]}, state["b"])
        me_a, me_b = api("GET", "/me", token=state["a"]), api("GET", "/me", token=state["b"])
        if len(me_a["household"]["members"]) != 2:
            raise Failure(f"the household does not hold both partners: {me_a['household']}")
        state.update(household=me_a["household"]["id"], me=me_a["me"]["id"],
                     partner=me_b["me"]["id"], partner_name=me_b["me"]["name"])
        categories = api("GET", "/categories", token=state["a"])
        state["categories"] = categories
        category = {c["name"]: c["id"] for c in categories}
        earlier = [
            ("월급", {"kind": "income", "amount": 3_200_000, "ownerId": state["me"]}),
            ("적금", {"kind": "saving", "amount": 500_000, "ownerId": None}),
            ("이마트 장보기", {"amount": 84_300, "categoryId": category["식비"], "ownerId": None}),
            ("주유", {"amount": 62_000, "categoryId": category["교통"], "ownerId": state["partner"]}),
            ("라떼", {"amount": 5_500, "categoryId": category["카페/간식"],
                    "ownerId": state["partner"]}),
            ("서점", {"amount": 23_000, "categoryId": category["교육"], "ownerId": state["me"]}),
            ("편의점", {"amount": 4_200, "ownerId": state["me"]}),
        ]
        for index, (name, fields) in enumerate(earlier):
            day = max(1, min(TODAY.tm_mday - 1, 1 + index * 2))
            api("POST", "/entries", {"kind": "expense", "name": name, "currency": "KRW",
                                     "date": f"{THIS_MONTH}-{day:02d}", **fields}, state["a"])
        # A subscription due today, which the server's job records by itself (set up here:
        # one added in the window would stay "still due" in the page's fixed-cost list,
        # fresh for two minutes, after the server had recorded it).
        api("POST", "/fixed", {"name": "넷플릭스", "amount": 17_000, "currency": "KRW",
                               "frequency": "monthly", "day": TODAY.tm_mday, "ownerId": None,
                               "categoryId": None, "autoRecord": True}, state["a"])

    def signed_in_window():
        nonlocal program, page
        with open(program_log, "wb") as err:
            program = subprocess.Popen([args.program], env=env, stdout=err, stderr=err)
        page = Page(Window(program.pid), program.pid)
        if wait_for(lambda: page.window.current_uri() == ORIGIN + "/login"
                    and "이메일로 계속하기" in page.window.button_names(), 60) is not True:
            raise Failure(f"the window never showed the sign-in page; pages: {page.window.seen}; "
                          f"stderr: {read(program_log)[-2000:]}")
        sign_in(page.window, program.pid, state["a-email"], PASSWORD)
        if wait_for(lambda: panel.item is not None, 30) is not True:
            raise Failure("the tray item never registered with the panel")

    def today_by_line_and_keypad():
        # Two typed lines, saved with Enter: one shared, one the first partner's own.
        for line, name, amount in (("점심 12000 공동", "점심", 12_000),
                                   ("택시 15000 나", "택시", 15_000)):
            # The dock's "기록 ⌘K" (the shortcut itself is the browser suite's to press).
            page.press(Atspi.Role.PUSH_BUTTON, "기록", prefix=True)
            page.wait(Atspi.Role.DIALOG, "기록하기")
            page.type(Atspi.Role.ENTRY, "한 줄 기록", line)
            xdotool("key", "Return")
            saved = eventually(lambda n=name: entry_named(n), lambda e: e is not None,
                               f"the line {line!r} saved")
            if saved["amount"] != amount or saved["date"] != TODAY_KEY:
                raise Failure(f"{line!r} was saved as {saved}")
            if wait_for(lambda: not page.window.find(Atspi.Role.DIALOG, "기록하기"), 10) is not True:
                raise Failure("quick add stayed open after saving")
        page.shows(["지출 …"], "home")
        shot("home-after-lines")

        # The keypad belongs to the narrow layout: the window is made narrow for it.
        page.resize(NARROW)
        page.press(Atspi.Role.PUSH_BUTTON, "기록", prefix=True)
        sheet = page.wait(Atspi.Role.DIALOG, "기록하기")
        page.press(MENU_BUTTON, "통화 KRW, 눌러서 바꾸기", within=sheet)
        page.press(Atspi.Role.RADIO_MENU_ITEM, "USD")
        page.wait(MENU_BUTTON, "통화 USD, 눌러서 바꾸기", within=sheet)
        for key in ("2", "4", "소수점", "5"):
            page.press(Atspi.Role.PUSH_BUTTON, key, within=sheet)
        # The memo's label wraps the field, so WebKit names it with its placeholder too.
        type_into(program.pid, page.wait(Atspi.Role.ENTRY, "메모", prefix=True, within=sheet),
                  "Amazon")
        page.shows(["금액 $24.50"], "the keypad's amount")
        shot("keypad-dollars")
        page.press(Atspi.Role.PUSH_BUTTON, "저장", within=sheet)
        amazon = eventually(lambda: entry_named("Amazon"), lambda e: e is not None,
                            "the keypad's entry saved")
        if amazon.get("original") != {"amount": 24.5, "currency": "USD"} or amazon["amount"] <= 24.5:
            raise Failure(f"the dollar entry was saved as {amazon}")
        page.resize(WIDE)

    def fixed_costs_added_and_recorded():
        # The rent, added in the settings: due in three days (from next month on when the
        # month's end is near), so this month it counts as still to pay.
        rent_day = min(28, TODAY.tm_mday + 3)
        page.go("설정", "/app/settings")
        page.go("고정비", "/app/settings/fixed")
        page.press(Atspi.Role.PUSH_BUTTON, "고정비 추가")
        editor = page.wait(Atspi.Role.DIALOG, "고정비 추가")
        name = page.wait(Atspi.Role.ENTRY, "이름", within=editor)
        amount = page.wait(Atspi.Role.ENTRY, "금액", within=editor)
        # Key presses that reach the field before a click has moved the focus land in the
        # field before: both are read back, and typed again until both hold their text.
        for _ in range(3):
            type_into(program.pid, name, "월세")
            type_into(program.pid, amount, "450000", shown="450,000")
            if Atspi.Text.get_text(name, 0, -1) == "월세":
                break
        else:
            raise Failure(f"the name field holds {Atspi.Text.get_text(name, 0, -1)!r}")
        page.press(MENU_BUTTON, "매달 ", prefix=True, within=editor)
        page.press(Atspi.Role.RADIO_MENU_ITEM, f"매달 {rent_day}일")
        page.wait(MENU_BUTTON, f"매달 {rent_day}일", within=editor)
        shot("fixed-cost-editor")
        page.press(Atspi.Role.PUSH_BUTTON, "저장", within=editor)
        rent = eventually(lambda: next((c for c in api("GET", "/fixed", token=state["a"])
                                        if c["name"] == "월세"), None),
                          lambda c: c is not None, "the rent saved")
        if rent["amount"] != 450_000 or rent["day"] != rent_day:
            raise Failure(f"the rent was saved as {rent}")
        # The subscription due today, recorded by the server's job.
        recorded = eventually(lambda: entry_named("넷플릭스"),
                              lambda e: e is not None and e.get("fixedId"),
                              "the due subscription recorded by the server")
        if recorded["amount"] != 17_000 or recorded["date"] != TODAY_KEY:
            raise Failure(f"the subscription was recorded as {recorded}")

    def unsorted_sorted():
        unsorted = api("GET", "/entries?unsorted=true", token=state["a"])
        if not unsorted:
            raise Failure("nothing is left to sort")
        page.go("홈", "/app")
        # Home's "정리 N" leads to the inbox.
        page.go("정리", "/app/ledger/sort")
        page.wait(Atspi.Role.HEADING, f"정리할 내역 {len(unsorted)}건")
        shot("sort")
        page.press(Atspi.Role.PUSH_BUTTON, f"{len(unsorted)}건 저장", prefix=True)
        eventually(lambda: api("GET", "/entries?unsorted=true", token=state["a"]),
                   lambda left: left == [], "every unsorted entry sorted")

    def edited_deleted_and_undone():
        page.go("내역", "/app/ledger")
        page.click(page.wait(Atspi.Role.LIST_ITEM, "점심 ", prefix=True))
        detail = page.wait(Atspi.Role.DIALOG, "내역 상세")
        page.press(Atspi.Role.PUSH_BUTTON, "금액 · 날짜 고치기", within=detail)
        page.type(Atspi.Role.ENTRY, "한 줄 기록", "점심 13000")
        xdotool("key", "Return")
        eventually(lambda: entry_named("점심"), lambda e: e and e["amount"] == 13_000,
                   "the lunch's new amount")
        if wait_for(lambda: not page.window.find(Atspi.Role.DIALOG, "기록하기"), 10) is not True:
            raise Failure("quick add stayed open after the edit")
        page.press(Atspi.Role.PUSH_BUTTON, "닫기", within=page.wait(Atspi.Role.DIALOG, "내역 상세"))

        def delete(name):
            # A row's check box is part of the option (whose content is presentational to
            # assistive technology): the row is chosen from the keyboard, Space on it.
            # Rows are named by everything they show, their own name first.
            row = page.wait(Atspi.Role.LIST_ITEM, f"{name} ", prefix=True)
            page.focus()
            if not wait_for(lambda: Atspi.Component.grab_focus(row)
                            and row.get_state_set().contains(Atspi.StateType.FOCUSED), 10):
                raise Failure(f"the row {name!r} does not take the focus")
            xdotool("key", "space")
            if wait_for(lambda: row.get_state_set().contains(Atspi.StateType.SELECTED), 10) \
                    is not True:
                raise Failure(f"Space did not choose the row {name!r}")
            bar = page.wait(Atspi.Role.TOOL_BAR, "선택한 내역")
            page.press(Atspi.Role.PUSH_BUTTON, "지우기", within=bar)
            eventually(lambda: entry_named(name), lambda e: e is None, f"{name!r} deleted")

        delete("라떼")
        page.press(Atspi.Role.PUSH_BUTTON, "되돌리기")
        eventually(lambda: entry_named("라떼"), lambda e: e is not None, "the latte back")
        page.wait(Atspi.Role.LIST_ITEM, "라떼 ", prefix=True)
        delete("편의점")
        shot("ledger")

    def figures():
        """The month as the API gives it, and every figure the screens derive from it."""
        month = entries()
        fixed = api("GET", "/fixed", token=state["a"])
        expenses = [e for e in month if e["kind"] == "expense"]
        spent = sum(e["amount"] for e in expenses)
        days = days_in_month(TODAY.tm_year, M)
        end_key = f"{THIS_MONTH}-{days:02d}"
        due = sum(f["amount"] for f in fixed
                  if TODAY_KEY <= f["nextDate"] <= end_key and not f.get("paidThisMonth"))
        today_spent = sum(e["amount"] for e in expenses
                          if e["date"] == TODAY_KEY and not e.get("fixedId"))
        left = BUDGET - spent - due
        return {
            "month": month, "expenses": expenses, "spent": spent, "left": left,
            "income": sum(e["amount"] for e in month if e["kind"] == "income"),
            "saving": sum(e["amount"] for e in month if e["kind"] == "saving"),
            "today_spent": today_spent,
            "today_all": sum(e["amount"] for e in expenses if e["date"] == TODAY_KEY),
            "limit": daily_limit(left + today_spent, days - TODAY.tm_mday + 1),
        }

    def home_and_tray_figures():
        f = figures()
        if f["left"] == BUDGET or f["today_spent"] == 0:
            raise Failure(f"the month holds too little to check: {f}")
        page.go("홈", "/app")
        page.shows([f"지출 {won(f['spent'])}", f"수입 {won(f['income'])}",
                    f"저축 {won(f['saving'])}",
                    f"{M}월 날짜별 지출. 오늘 {won(f['today_spent'])} 하루 한도 {won(f['limit'])}"],
                   "home")
        hero = won(f["left"], signed=True)
        if wait_for(lambda: hero in page.text().split("\n"), 20) is not True:
            raise Failure(f"home's hero does not read {hero}")
        tray = f"오늘 지출: {won(f['today_all'])}"
        if wait_for(lambda: panel.label() == tray, 20) is not True:
            raise Failure(f"the tray reads {panel.label()!r}, not {tray!r}")
        print(f"     home: left {hero}, spent {won(f['spent'])}, limit {won(f['limit'])}; "
              f"tray {panel.label()!r}", flush=True)
        shot("home")

    def report_figures():
        f = figures()
        page.go("리포트", "/app/reports")
        used = round(100 * f["spent"] / BUDGET)
        by_owner = [sum(e["amount"] for e in f["expenses"] if e["ownerId"] == owner)
                    for owner in (None, state["me"], state["partner"])]
        both, mine, theirs = percents_of(by_owner)
        # The budget used, who spent it, and today's spending against the daily limit.
        page.shows([f"예산의 {used}% 사용",
                    f"공동 {both}%, 나 {mine}%, {state['partner_name']} {theirs}%",
                    money(f["spent"]), money(f["left"]), money(f["today_spent"]),
                    money(f["limit"])], "the report")
        # Every category's row: its name and the month's spending in it.
        rows = {}
        for category in state["categories"]:
            total = sum(e["amount"] for e in f["expenses"] if e["categoryId"] == category["id"])
            if category["kind"] == "expense" and total:
                rows[category["name"]] = money(total)

        def row_missing():
            links = [" ".join(text_of(link).split()) for link in page.window.find(Atspi.Role.LINK)]
            return [f"{name} {total}" for name, total in rows.items()
                    if not any(text.startswith(name) and total in text for text in links)]

        if wait_for(lambda: not row_missing(), 20) is not True:
            raise Failure(f"the report's categories lack {row_missing()}")
        print(f"     report: {used}% used; owners {both}/{mine}/{theirs}; rows {rows}", flush=True)
        shot("reports")

    def briefing_read():
        # A household that has existed since before the last week that ended, and the
        # briefing the server's own command writes for it.
        subprocess.run(["sqlite3", os.path.join(data, "bilvaro.db")], check=True, timeout=20,
                       input=f"UPDATE households SET created_at = created_at - "
                             f"{21 * 86_400_000_000} WHERE id = '{state['household']}';\n",
                       text=True)
        subprocess.run([args.server, f"--data={data}", "--write-briefings", state["household"]],
                       check=True, timeout=30, stdout=subprocess.DEVNULL)
        page.go("브리핑", "/app/briefing")
        article = page.wait(Atspi.Role.ARTICLE, "", prefix=True)
        if not wait_for(lambda: descendants(article, Atspi.Role.HEADING), 20):
            raise Failure("the briefing's article has no heading")
        if "아직 브리핑이 없어요" in page.text():
            raise Failure("the briefing page says there is no briefing yet")
        shot("briefing")

    def currency_there_and_back():
        before = {e["id"]: e["amount"] for e in entries()}
        page.go("설정", "/app/settings")
        for currency in ("USD", "KRW"):
            page.press(MENU_BUTTON, "통화", prefix=True)
            page.press(Atspi.Role.RADIO_MENU_ITEM, currency)
            question = f"통화를 {currency}로 바꿀까요? 금액이 모두 다시 계산돼요."
            ask = page.wait(Atspi.Role.DIALOG, question)
            page.press(Atspi.Role.PUSH_BUTTON, "바꾸기", within=ask)
            eventually(lambda: api("GET", "/me", token=state["a"])["household"]["currency"],
                       lambda now, c=currency: now == c, f"the household's currency {currency}")
            if wait_for(lambda: not page.window.find(Atspi.Role.DIALOG, question), 10) is not True:
                raise Failure(f"the question {question!r} stayed open")
            page.wait(MENU_BUTTON, "통화", prefix=True)
            if currency == "USD":
                shot("settings-usd")
        after = {e["id"]: e["amount"] for e in entries()}
        if after != before:
            raise Failure(f"amounts changed through the round trip: {before} -> {after}")
        shot("settings")

    def month_exported():
        page.press(Atspi.Role.PUSH_BUTTON, "CSV, 이번 달 내역 CSV로 받기")
        saved = os.path.join(downloads, f"bilvaro-{THIS_MONTH}.csv")
        if wait_for(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, 30) is not True:
            raise Failure(f"no {saved}; the folder holds "
                          f"{sorted(os.listdir(downloads)) if os.path.isdir(downloads) else None}")
        # The download may still be writing: read until two reads agree.
        last = None
        while (now := open(saved, "rb").read()) != last:
            last = now
            time.sleep(0.3)
        if not last.startswith(codecs.BOM_UTF8):
            raise Failure(f"the export lacks the byte-order mark: {last[:80]!r}")
        rows = list(csv.reader(io.StringIO(last.decode("utf-8-sig"), newline="")))
        exported = sorted((row[3], float(row[6])) for row in rows[1:] if row)
        expected = sorted((e["name"], float(e["amount"])) for e in entries())
        if exported != expected:
            raise Failure(f"the export holds {exported}, the API {expected}")
        print(f"     exported {len(exported)} rows", flush=True)

    def account_deleted_partner_keeps_household():
        page.press(Atspi.Role.PUSH_BUTTON, "회원 탈퇴")
        form = page.wait(Atspi.Role.DIALOG, "회원 탈퇴")
        page.type(Atspi.Role.ENTRY, "확인을 위해 탈퇴라고 입력", "탈퇴")
        shot("delete-account")
        page.press(Atspi.Role.PUSH_BUTTON, "탈퇴하기", within=form)
        def left_the_app():
            uri = page.window.current_uri() or ""
            return uri.startswith(ORIGIN) and not uri.startswith(ORIGIN + "/app")

        if wait_for(left_the_app, 30) is not True:
            raise Failure(f"the window stayed on {page.window.current_uri()} after the deletion")
        try:
            api("GET", "/me", token=state["a"])
            raise Failure("the deleted account still answers")
        except urllib.error.HTTPError:
            pass
        after = api("GET", "/me", token=state["b"])
        members = [m["id"] for m in after["household"]["members"]]
        if members != [state["partner"]] or after["household"]["id"] != state["household"]:
            raise Failure(f"the partner's household after the deletion: {after['household']}")
        if wait_for(lambda: not panel.label(), 20) is not True:
            raise Failure(f"signed out, the tray still shows {panel.label()!r}; pages: "
                          f"{page.window.seen[-6:]}")
        shot("after-delete")

    try:
        server = start_server(args.server, args.work, server_log, "--auto-record-interval=1")
        check("two partners share a household with the month's earlier days",
              couple_and_earlier_days)
        check("the first partner signs in in the window", signed_in_window)
        check("today is recorded by a typed line and by the keypad in dollars",
              today_by_line_and_keypad)
        check("a fixed cost is added in the settings; the one due today is recorded by the server",
              fixed_costs_added_and_recorded)
        check("the unsorted entries are sorted in the inbox", unsorted_sorted)
        check("an entry is edited, one deleted and brought back, one deleted",
              edited_deleted_and_undone)
        check("home and the tray show the month as the API's entries give it",
              home_and_tray_figures)
        check("the report shows the month as the API's entries give it", report_figures)
        check("a briefing is read", briefing_read)
        check("the currency goes to dollars and back, amounts unchanged",
              currency_there_and_back)
        check("the month's export lands in the downloads folder with the API's entries",
              month_exported)
        check("the account is deleted with the typed word; the partner keeps the household",
              account_deleted_partner_keeps_household)
    except Failure as failure:
        check.failed_at_start(failure)
    finally:
        end_run((program, server), (server_log, program_log), args.artifacts)

    return check.summary("desktop acceptance")


if __name__ == "__main__":
    sys.exit(main())
