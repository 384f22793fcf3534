#!/usr/bin/python3
"""One round trip with a running `vsktrans edit`, as its page makes it, over
plain HTTP: the token from the address into a cookie, the list of forms, a
request without the token and one from another site refused, one entry
accepted and saved, and the language file compared byte for byte.

usage: edit_round_trip.py ADDRESS LANGUAGE_FILE SECTION KEY NEW_VALUE"""
import http.client
import json
import sys
import urllib.parse


def main():
    address, language, section, key, value = sys.argv[1:6]
    url = urllib.parse.urlsplit(address)
    host = url.netloc
    token = urllib.parse.parse_qs(url.query)["token"][0]

    def request(method, path, body=None, headers=None):
        c = http.client.HTTPConnection(url.hostname, url.port, timeout=30)
        c.request(method, path, body=body, headers=headers or {})
        r = c.getresponse()
        data = r.read()
        c.close()
        return r, data

    r, _ = request("GET", "/?" + url.query)
    assert r.status == 303, r.status
    cookie = r.getheader("Set-Cookie")
    assert "HttpOnly" in cookie and "SameSite=Strict" in cookie, cookie
    cookie = cookie.split(";")[0]
    r, _ = request("GET", "/api/forms")
    assert r.status == 403, ("no token", r.status)
    r, _ = request("GET", "/api/forms", headers={"Host": "attacker.example:%d" % url.port, "Cookie": cookie})
    assert r.status == 403, ("another host", r.status)
    r, data = request("GET", "/api/forms", headers={"Cookie": cookie})
    assert r.status == 200, r.status
    assert "script-src 'self'" in r.getheader("Content-Security-Policy")
    forms = json.loads(data)["forms"]
    index = next(f["index"] for f in forms if f["section"] == section)

    change = {"Cookie": cookie, "X-Vsk-Token": token, "Origin": "http://" + host,
              "Content-Type": "application/x-www-form-urlencoded"}
    body = urllib.parse.urlencode({"form": index, "key": key, "value": value})
    r, _ = request("POST", "/api/accept", body, dict(change, Origin="http://attacker.example"))
    assert r.status == 403, ("another origin", r.status)
    with open(language, "rb") as f:
        before = f.read()
    r, data = request("POST", "/api/accept", body, change)
    assert r.status == 200, (r.status, data)
    r, data = request("POST", "/api/save", "", change)
    assert r.status == 200, (r.status, data)
    with open(language, "rb") as f:
        after = f.read()
    return before, after, value


if __name__ == "__main__":
    before, after, value = main()
    # The caller knows what the one changed line must be.
    sys.stdout.buffer.write(after)
