#!/usr/bin/env python3
"""Runs a command beside an HTTPS server on 127.0.0.1 for the download tests.

A certificate authority and a server certificate for 127.0.0.1 are made with
openssl for this run only. The command gets HDB_TEST_HTTPS_PORT (the
server's port), HDB_TEST_CA (the authority's PEM file) and
HDB_TEST_STRANGER_PORT (the same server with a certificate of an authority
nobody trusts); everything is removed when it ends. Usage: https_server.py COMMAND [ARGS...]
"""
import hashlib
import http.server
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import time
from urllib.parse import urlsplit, parse_qs


def make_certificates(folder):
    def run(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
        "-subj", "/CN=Deskbridge Test Authority", "-keyout", "ca.key", "-out", "ca.pem",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
        "-keyout", "server.key", "-out", "server.csr")
    with open(os.path.join(folder, "server.ext"), "w") as ext:
        # The DNS form too: Wine's certificate check compares names only.
        ext.write("subjectAltName=IP:127.0.0.1,DNS:127.0.0.1\nextendedKeyUsage=serverAuth\n"
                  "basicConstraints=CA:FALSE\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-days", "2", "-out", "server.pem", "-extfile", "server.ext")
    # A server of the same name whose authority nobody trusts.
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
        "-keyout", "stranger.key", "-out", "stranger.pem", "-extensions", "v3_req",
        "-addext", "subjectAltName=IP:127.0.0.1,DNS:127.0.0.1")


def body_of(size):
    """Bytes that differ from place to place, so a lost piece shows."""
    block = hashlib.sha256(b"deskbridge").digest() * 2048
    return (block * (size // len(block) + 1))[:size]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, status, headers=(), body=b"", length=None, close=False):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        if length is not False:
            self.send_header("Content-Length", str(len(body) if length is None else length))
        if close:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, location, status=302):
        self.send(status, [("Location", location)])

    def do_GET(self):
        url = urlsplit(self.path)
        path, query = url.path, parse_qs(url.query)
        port = self.server.server_address[1]
        size = int(query.get("size", ["3000"])[0])
        if path.startswith("/files/"):
            self.send(200, [("Content-Type", "application/octet-stream")], body_of(size))
        elif path == "/latest":
            self.redirect("/files/tool-1.2.exe")
        elif path == "/dir/relative":
            self.redirect("rel.msi", 301)
        elif path == "/dir/rel.msi":
            self.send(200, [], body_of(10))
        elif path == "/to-http":
            self.redirect("http://127.0.0.1:%d/files/x.exe" % port)
        elif path == "/to-local":
            self.redirect("https://192.168.1.1/x.exe", 307)
        elif path.startswith("/chain/"):
            left = int(path.rsplit("/", 1)[1])
            self.redirect("/chain/%d" % (left - 1) if left > 0 else "/files/chain.exe", 308)
        elif path == "/cd":
            self.send(200, [("Content-Disposition",
                             "attachment; filename=\"first.exe\"; filename*=UTF-8''second.exe")],
                      body_of(20))
        elif path == "/cdstar":
            self.send(200, [("Content-Disposition", "attachment; filename*=UTF-8''my%20setup.exe")],
                      body_of(20))
        elif path == "/cddevice":
            self.send(200, [("Content-Disposition", "attachment; filename=\"C:\\\\x\\\\NUL.exe\"")],
                      body_of(20))
        elif path.startswith("/short/"):
            self.send(200, [("Content-Disposition",
                             "attachment; filename=\"%s\"" % path.rsplit("/", 1)[1])],
                      body_of(500), length=1000, close=True)
        elif path == "/huge.exe":
            self.send(200, [], b"", length=4294967297, close=True)
        elif path == "/max.exe":
            self.send(200, [], body_of(100), length=4294967296, close=True)
        elif path == "/page":
            self.send(200, [("Content-Type", "text/html")], b"<html></html>")
        elif path == "/slow.exe":
            self.send_response(200)
            self.send_header("Content-Length", "2048")
            self.end_headers()
            self.wfile.write(body_of(1024))
            self.wfile.flush()
            time.sleep(1.5)
            self.wfile.write(body_of(1024))
        elif path == "/unannounced.exe":
            self.send(200, [], body_of(5000), length=False, close=True)
        else:
            self.send(404, [("Content-Type", "text/plain")], b"not here")


def serve(folder, certificate, handler):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(os.path.join(folder, certificate + ".pem"),
                            os.path.join(folder, certificate + ".key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main(handler=Handler):
    """Serves with `handler` (the update tests bring their own) beside the command."""
    folder = tempfile.mkdtemp(prefix="hdb-https-")
    try:
        make_certificates(folder)
        servers = [serve(folder, "server", handler), serve(folder, "stranger", handler)]
        env = dict(os.environ, HDB_TEST_HTTPS_PORT=str(servers[0].server_address[1]),
                   HDB_TEST_STRANGER_PORT=str(servers[1].server_address[1]),
                   HDB_TEST_CA=os.path.join(folder, "ca.pem"))
        code = subprocess.call(sys.argv[1:], env=env)
        for server in servers:
            server.shutdown()
        return code
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
