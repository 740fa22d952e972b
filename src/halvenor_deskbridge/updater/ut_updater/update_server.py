#!/usr/bin/env python3
"""Runs a command beside a stand-in update service and download server on
127.0.0.1 over HTTPS.

The certificates and the server are the download tests' (made with openssl
for this run only). Each base address is a path prefix that picks the service's answer,
so that one server plays every kind of update server. The command gets
HDB_TEST_HTTPS_PORT, HDB_TEST_CA and HDB_TEST_STRANGER_PORT (a server whose
authority nobody trusts); everything is removed when it ends.
Usage: update_server.py COMMAND [ARGS...]
"""
import json
import os
import sys
from urllib.parse import urlsplit, parse_qs

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "maintenance", "testing"))
import https_server  # noqa: E402
from https_server import body_of  # noqa: E402


class Handler(https_server.Handler):
    def send_json(self, status, value):
        self.send(status, [("Content-Type", "application/json")], json.dumps(value).encode())

    def do_POST(self):
        base, _, rest = self.path.lstrip("/").partition("/")
        raw = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if rest != "api/v1/update":
            self.send(404)
            return
        asked = json.loads(raw.decode("utf-8"))
        record = {"version": "99.0", "url": "https://example.com/setup.exe",
                  "notes": "Sửa lỗi", "sha256": "ab" * 32, "size": 10, "channel_note": [1]}
        if base == "echo":
            self.send_json(200, {"update": False, "raw": raw.decode("utf-8"),
                                 "content_type": self.headers.get("Content-Type"),
                                 "user_agent": self.headers.get("User-Agent")})
        elif base == "newer":
            self.send_json(200, {"update": True, "latest": record})
        elif base == "number":
            self.send_json(200, {"update": 1, "latest": dict(record, version=99.5)})
        elif base == "same":
            self.send_json(200, {"update": True, "latest": dict(record, version=asked["version"])})
        elif base == "nourl":
            del record["url"]
            self.send_json(200, {"update": True, "latest": record})
        elif base == "noupdate":
            self.send_json(200, {"update": 0, "latest": record})
        elif base == "list":
            self.send_json(200, [1, 2])
        elif base == "empty":
            self.send(200)
        elif base == "notjson":
            self.send(200, [("Content-Type", "text/html")], b"<html>busy</html>")
        elif base == "e500":
            self.send_json(500, {"error": "down"})
        elif base == "e429":
            self.send(429)
        elif base == "redirect":
            self.send(302, [("Location", "/newer/api/v1/update")])
        elif base == "broken":
            self.send(200, [], b'{"update"', length=500, close=True)
        else:
            self.send(404)

    def do_GET(self):
        url = urlsplit(self.path)
        path, query = url.path, parse_qs(url.query)
        size = int(query.get("size", ["3000"])[0])
        port = self.server.server_address[1]
        if path.startswith("/files/"):
            self.send(200, [("Content-Type", "application/octet-stream")], body_of(size))
        elif path.startswith("/unannounced/"):
            self.send(200, [], body_of(size), length=False, close=True)
        elif path.startswith("/short/"):
            self.send(200, [], body_of(size // 2), length=size, close=True)
        elif path == "/to-https":
            self.send(302, [("Location", "/files/moved.exe?size=%d" % size)])
        elif path == "/to-http":
            self.send(302, [("Location", "http://127.0.0.1:%d/files/x.exe" % port)])
        elif path == "/loop":
            self.send(302, [("Location", "/loop")])
        else:
            self.send(404, [], b"not here")


if __name__ == "__main__":
    sys.exit(https_server.main(Handler))
