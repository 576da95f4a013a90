#!/usr/bin/env python3
"""The tests' own web server on 127.0.0.1: prints its port, then answers by
path. Requests to /record are written to the file named by argv[1]:
method, target, content type, the X- headers and body. /cloud speaks the cloud-save
exchange with the store folder argv[2]."""
import http.server
import os
import socketserver
import sys
import time
import urllib.parse

RECORD = sys.argv[1]
STORE = sys.argv[2]


# Answers written byte for byte, then the connection closes.
RAW = {
    "/garbage": b"garbage\r\n\r\n",
    "/noframing": b"HTTP/1.1 200 OK\r\nServer: old\r\n\r\nthe body, then the end",
    "/badheader": b"HTTP/1.1 200 OK\r\n: nameless\r\n\r\n",
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def body(self):
        length = int(self.headers.get("Content-Length", "0"))
        return self.rfile.read(length) if length else b""

    def send(self, status, data, extra=()):
        self.send_response(status)
        self.send_header("Content-Length", str(len(data)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def record(self, data):
        with open(RECORD + ".tmp", "wb") as out:
            out.write(self.command.encode() + b"\n" + self.path.encode() + b"\n")
            out.write((self.headers.get("Content-Type") or "").encode() + b"\n")
            extra = [name + "=" + value for name, value in self.headers.items() if name.startswith("X-")]
            out.write(",".join(extra).encode() + b"\n")
            out.write(data)
        os.replace(RECORD + ".tmp", RECORD)

    def cloud(self, fields):
        stored = os.path.join(STORE, "save.dat")
        mode = fields.get("mode", "")
        if mode == "info":
            with open(os.path.join(STORE, "answer.txt"), "rb") as answer:
                return self.send(200, answer.read().strip())
        if mode == "down":
            with open(stored, "rb") as source:
                data = source.read()
            if os.path.exists(os.path.join(STORE, "drop")):
                # Announce the whole file, send half of it and go.
                self.send_response(200)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data[: len(data) // 2])
                self.wfile.flush()
                self.close_connection = True
                return
            return self.send(200, data)
        return self.send(200, b"NG,unknown mode")

    def do_GET(self):
        path, _, query = self.path.partition("?")
        if path == "/hello":
            return self.send(200, b"hello world", [("X-Twice", "a"), ("X-Twice", "b")])
        if path == "/record":
            self.record(b"")
            return self.send(200, b"recorded")
        if path == "/chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for piece in (b"chunk", b"ed ", b"body"):
                self.wfile.write(b"%x;ext=1\r\n%s\r\n" % (len(piece), piece))
                self.wfile.flush()
            self.wfile.write(b"0\r\n\r\n")
            return
        if path == "/slow":
            time.sleep(0.4)
            return self.send(200, b"slow")
        if path == "/nothing":
            time.sleep(20)
            return
        if path == "/forever":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            try:
                while True:
                    self.wfile.write(b"4000\r\n" + b"x" * 0x4000 + b"\r\n")
            except OSError:
                return
        if path == "/redirect":
            return self.send(302, b"moved", [("Location", "/hello")])
        if path == "/loop":
            return self.send(302, b"again", [("Location", "/loop")])
        if path in RAW:
            self.wfile.write(RAW[path])
            self.wfile.flush()
            self.close_connection = True
            return
        if path == "/cloud":
            fields = {k: v[0] for k, v in urllib.parse.parse_qs(query).items()}
            self.record(b"")
            return self.cloud(fields)
        return self.send(404, b"missing")

    def do_POST(self):
        data = self.body()
        path = self.path.partition("?")[0]
        self.record(data)
        if path == "/redirect":
            return self.send(302, b"not followed", [("Location", "/hello")])
        if path == "/cloud":
            with open(os.path.join(STORE, "uploaded.dat"), "wb") as out:
                out.write(data)
            return self.send(200, b"OK")
        return self.send(200, b"posted")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
