#!/usr/bin/env python3
"""A small HTTP server for the network tests, on 127.0.0.1 at a free port.

Prints "PORT <n>" once it listens, then one line "GET <path>" per request it receives.
It stops when its standard input closes, so it never outlives the test that started it.
"""

import http.server
import json
import os
import random
import struct
import sys
import threading
import time
import zlib
from urllib.parse import parse_qs, urlparse

OWN_ID = "com.kick.self"


def png(width, height, rows, colour_type=6):
    """A PNG of the given raw rows (bytes per row without the filter byte)."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def two_band_icon(top, bottom, side=16):
    """Top half one colour, bottom half another (RGBA), to check which way rows run."""
    rows = [bytes(top) * side if y < side // 2 else bytes(bottom) * side for y in range(side)]
    return png(side, side, rows)


def noisy_icon(side=512):
    """RGB noise: the slowest kind of picture to inflate and decode, at the largest size taken."""
    rng = random.Random(side)
    rows = [rng.randbytes(side * 3) for _ in range(side)]
    return png(side, side, rows, colour_type=2)


def claims_huge():
    """A valid header for 60000 x 60000 with almost no data: tiny on the wire, 14 GB decoded."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", 60000, 60000, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"\0" * 1024)) + chunk(b"IEND", b""))


_cache = {}
_cache_lock = threading.Lock()


def cached(name, make):
    with _cache_lock:
        if name not in _cache:
            _cache[name] = make()
        return _cache[name]


def bomb():
    """A complete, valid 4096 x 4096 PNG of zeros: about 70 KB that decode to 64 MB."""
    side = 4096
    row = b"\0" * (1 + side * 4)
    raw = zlib.compressobj(9)
    data = b"".join(raw.compress(row) for _ in range(side)) + raw.flush()

    def chunk(kind, d):
        body = kind + d
        return struct.pack(">I", len(d)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


ICONS = {
    "a.png": lambda: two_band_icon((255, 0, 0, 255), (0, 0, 255, 255)),
    "b.png": lambda: two_band_icon((0, 255, 0, 255), (0, 0, 0, 255)),
    "c.png": lambda: two_band_icon((255, 255, 0, 255), (255, 255, 255, 255)),
    "noisy1.png": noisy_icon,
    "noisy2.png": lambda: noisy_icon(511),
    "noisy3.png": lambda: noisy_icon(510),
    "huge.png": claims_huge,
    "bomb.png": bomb,
    "truncated.png": lambda: two_band_icon((1, 2, 3, 255), (4, 5, 6, 255))[:60],
    "text.png": lambda: b"this is not a picture\n",
    "page.png": lambda: b"<html><body>not found</body></html>",
}


def feeds(base):
    def game(package, icon):
        return {"PackageName": package, "Link": base + "/icon/" + icon}

    hostile = [
        'com.kick"quoted',
        "com.kick 'spaced",
        "com.kick;rm -rf ~",
        "$(touch /tmp/kick_pwned)",
        "`id`",
        "../../etc/passwd",
        "com.kick\nevil",
        "com.kick/../x",
        "com.kick&x=1",
        "com.kick%2e",
        "com." + "a" * 300,
        "",
        "com",
        "1com.kick",
        "com..kick",
        "com.kick.",
        "com.kick.caf\u00e9",
    ]
    return {
        "three": [game("com.kick.alpha", "a.png"), game("com.kick.bravo", "b.png"),
                  game("com.kick.charlie", "c.png")],
        "one": [game("com.kick.alpha", "a.png")],
        "own": [game(OWN_ID, "b.png"), game("com.kick.alpha", "a.png")],
        "error": [game("com.kick.alpha", "a.png"), game("com.kick.bravo", "missing.png")],
        "extra": [{"packagename": "com.kick.wrong", "PackageName": "com.kick.alpha", "Link":
                   base + "/icon/a.png", "Rank": 3, "Nested": {"PackageName": "com.kick.x"}}],
        "hostile": [game(h, "b.png") for h in hostile] + [game("com.kick.alpha", "a.png")],
        "many": [game("com.kick.g%03d" % i, "a.png?n=%d" % i) for i in range(100)],
        "bad_icons": [
            game("com.kick.text", "text.png"),
            game("com.kick.page", "page.png"),
            game("com.kick.huge", "huge.png"),
            game("com.kick.bomb", "bomb.png"),
            game("com.kick.cut", "truncated.png"),
            game("com.kick.missing", "missing.png"),
            {"PackageName": "com.kick.filejump", "Link": base + "/redirect?to=file:///etc/passwd"},
            {"PackageName": "com.kick.ftpjump", "Link": base + "/redirect?to=ftp://127.0.0.1/x"},
            {"PackageName": "com.kick.loop", "Link": base + "/loop"},
            {"PackageName": "com.kick.fileicon", "Link": "file:///etc/passwd"},
            {"PackageName": "com.kick.big", "Link": base + "/big"},
            {"PackageName": "com.kick.good", "Link": base + "/redirect?to=/icon/c.png"},
        ],
        "noisy": [game("com.kick.n1", "noisy1.png"), game("com.kick.n2", "noisy2.png"),
                  game("com.kick.n3", "noisy3.png")],
    }


RAW_FEEDS = {
    "html": b"<!DOCTYPE html><html><body><h1>Feed</h1></body></html>",
    "truncated": b'[{"PackageName": "com.kick.alpha", "Link": "http://127.0.0.1/icon/a.png"}, {"Packa',
    "empty": b"",
    "object": b'{"PackageName": "com.kick.alpha", "Link": "http://127.0.0.1/icon/a.png"}',
    "not_objects": b'[{"PackageName": "com.kick.alpha", "Link": "http://127.0.0.1/icon/a.png"}, 7]',
}


# print() writes the text and its newline apart, so two threads answering at once could
# put two requests on one line; the test counts lines.
NOTE_LOCK = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, fmt, *args):
        pass

    def send(self, status, body, content_type="application/octet-stream", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for k, v in headers:
            self.send_header(k, v)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        with NOTE_LOCK:
            sys.stdout.write("GET " + self.path + "\n")
            sys.stdout.flush()
        url = urlparse(self.path)
        path = url.path
        base = "http://127.0.0.1:%d" % self.server.server_address[1]
        try:
            if path.startswith("/feed/"):
                name = path[len("/feed/"):]
                status = 404 if name == "error" else 200
                if name in RAW_FEEDS:
                    self.send(200, RAW_FEEDS[name], "text/html" if name == "html" else "application/json")
                    return
                table = feeds(base)
                if name in table:
                    self.send(status, json.dumps(table[name]).encode(), "application/json")
                    return
                self.send(404, b"no such feed", "text/plain")
            elif path.startswith("/icon/"):
                name = path[len("/icon/"):]
                if name in ICONS:
                    self.send(200, cached(name, ICONS[name]), "image/png")
                else:
                    self.send(404, b"not here", "text/plain")
            elif path.startswith("/status/"):
                self.send(int(path[len("/status/"):]), b"status body", "text/plain")
            elif path == "/redirect":
                target = parse_qs(url.query).get("to", ["/"])[0]
                self.send(302, b"", headers=[("Location", target)])
            elif path == "/loop":
                self.send(302, b"", headers=[("Location", "/loop")])
            elif path in ("/big", "/big-unannounced"):
                size = 50 * 1024 * 1024
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                if path == "/big":
                    self.send_header("Content-Length", str(size))
                self.end_headers()
                block = b"[" * 65536
                for _ in range(size // len(block)):
                    self.wfile.write(block)
            elif path == "/endless":
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.end_headers()
                block = b"[" * 65536
                while True:
                    self.wfile.write(block)
            elif path == "/slow":
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.end_headers()
                self.wfile.write(b"[")
                while True:
                    self.wfile.flush()
                    time.sleep(0.1)
                    self.wfile.write(b" ")
            elif path == "/hang":
                time.sleep(3600)
            else:
                self.send(404, b"not here", "text/plain")
        except (BrokenPipeError, ConnectionResetError):
            pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()  # until the test closes its end
    os._exit(0)


if __name__ == "__main__":
    main()
