#!/usr/bin/python3
"""Times keystrokes in a running `vsktrans edit` as its page sends them: each
one a request with the text typed so far, answered by the translated window
drawn anew and the width verdict. Prints the median, the 95th percentile and
the slowest, in milliseconds, and the time the list of forms took.

usage: edit_keystrokes.py ADDRESS KEYSTROKES"""
import http.client
import json
import statistics
import sys
import time
import urllib.parse


def main():
    address, count = sys.argv[1], int(sys.argv[2])
    url = urllib.parse.urlsplit(address)
    token = urllib.parse.parse_qs(url.query)["token"][0]
    c = http.client.HTTPConnection(url.hostname, url.port, timeout=60)

    def request(method, path, body=None, headers=None):
        c.request(method, path, body=body, headers=headers or {})
        r = c.getresponse()
        return r, r.read()

    r, _ = request("GET", "/?" + url.query)
    cookie = r.getheader("Set-Cookie").split(";")[0]
    r, data = request("GET", "/api/forms", headers={"Cookie": cookie})
    forms = json.loads(data)["forms"]
    # The form with the most texts.
    form = max(forms, key=lambda f: f["texts"])
    r, data = request("GET", "/api/form?form=%d" % form["index"], headers={"Cookie": cookie})
    page = json.loads(data)
    change = {"Cookie": cookie, "X-Vsk-Token": token, "Origin": "http://" + url.netloc,
              "Content-Type": "application/x-www-form-urlencoded"}
    # A text in the picture whose width is measured (a control's caption,
    # not the title bar's).
    key = None
    for t in page["texts"]:
        if t["kind"] != "caption" or 'data-vsk-key="%s"' % t["key"] not in page["translated"]:
            continue
        body = urllib.parse.urlencode({"form": form["index"], "key": t["key"], "value": t["value"]})
        r, data = request("POST", "/api/measure", body, change)
        if json.loads(data)["verdict"] != "unmeasured":
            key = t["key"]
            break
    assert key, "no measured text in the form"
    typed, times, verdicts = "", [], set()
    for i in range(count):
        typed += "abcdefghij"[i % 10]
        body = urllib.parse.urlencode({"form": form["index"], "key": key, "value": typed})
        start = time.perf_counter()
        r, data = request("POST", "/api/measure", body, change)
        times.append((time.perf_counter() - start) * 1000)
        answer = json.loads(data)
        assert r.status == 200 and (answer["window"] or answer["control"]), r.status
        verdicts.add(answer["verdict"])
    times.sort()
    print("form %s: %d texts, %d components drawn; key %s; verdicts met: %s" % (
        form["path"], form["texts"], page["translated"].count('class="c '), key, ", ".join(sorted(verdicts))))
    print("keystroke -> the control drawn anew + verdict: median %.1f ms, 95th percentile %.1f ms, slowest %.1f ms (%d keystrokes)"
          % (statistics.median(times), times[int(len(times) * 0.95) - 1], times[-1], len(times)))


if __name__ == "__main__":
    main()
