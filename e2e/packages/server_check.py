"""The installed bilvaro-server, as a person's browser and the web interface use it: the
site it serves is the one the package installed, and a new account signs up, makes its
household and records one entry, which the month's list then holds. Run by
e2e/packages/inside against the server the package's unit starts, on 127.0.0.1:8080."""

import json
import sys
import urllib.error
import urllib.request

BASE = "http://127.0.0.1:8080"
SITE = "/usr/share/bilvaro/site"


class Failure(Exception):
    pass


def call(method, path, body=None, token=None):
    """(status, headers, body bytes) of one request."""
    headers = {}
    if body is not None:
        headers["Content-Type"] = "application/json"
    if token:
        headers["Authorization"] = f"Bearer {token}"
    request = urllib.request.Request(BASE + path, method=method, headers=headers,
                                     data=None if body is None else json.dumps(body).encode())
    try:
        with urllib.request.urlopen(request, timeout=10) as answer:
            return answer.status, answer.headers, answer.read()
    except urllib.error.HTTPError as refused:
        return refused.code, refused.headers, refused.read()


def data(method, path, body=None, token=None):
    """The envelope's data of an API call that must succeed."""
    status, _, raw = call(method, path, body, token)
    try:
        envelope = json.loads(raw)
    except ValueError:
        raise Failure(f"{method} {path}: {status} answered no JSON: {raw[:300]!r}")
    if status != 200 or envelope.get("success") is not True:
        raise Failure(f"{method} {path}: {status} {raw[:300]!r}")
    return envelope["data"]


def main():
    status, headers, page = call("GET", "/")
    with open(f"{SITE}/index.html", "rb") as installed:
        if status != 200 or page != installed.read():
            raise Failure(f"GET / answered {status} and not {SITE}/index.html: {page[:200]!r}")
    if not headers.get("Content-Type", "").startswith("text/html"):
        raise Failure(f"GET / is {headers.get('Content-Type')!r}, not text/html")
    print("ok   the site: GET / is the installed index.html")

    status, _, raw = call("POST", "/auth/v1/signup",
                          {"email": "first@example.com", "password": "secret-pass-1"})
    session = json.loads(raw) if status == 200 else {}
    token = session.get("access_token")
    if not token:
        raise Failure(f"sign-up answered {status}: {raw[:300]!r}")
    print("ok   sign-up: an access token")

    household = data("POST", "/api/v2/household", {"name": "우리집", "monthlyBudget": 2000000},
                     token)
    if household.get("name") != "우리집":
        raise Failure(f"the household came back as {household}")
    entry = data("POST", "/api/v2/entries",
                 {"kind": "expense", "name": "점심", "amount": 12000, "currency": "KRW",
                  "ownerId": None, "date": "2026-11-03"}, token)
    month = data("GET", "/api/v2/entries?month=2026-11", token=token)
    listed = [(e.get("id"), e.get("name"), e.get("amount")) for e in month]
    if listed != [(entry.get("id"), "점심", 12000)]:
        raise Failure(f"the month lists {listed}, not the one entry made")
    print("ok   a household and one entry, listed in its month")


if __name__ == "__main__":
    try:
        main()
    except (Failure, OSError) as failure:
        print(f"FAIL {failure}")
        sys.exit(1)
