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


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, rows, colour_type=6):
    """A PNG of the given raw rows (bytes per row without the filter byte)."""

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

    header = struct.pack(">IIBBBBB", 60000, 60000, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"\0" * 1024)) + chunk(b"IEND", b""))


# Hostile icons: each within the feed's stated limits (at most 1 MB, at most 512 x 512 by
# its header), each making an unguarded decoder work far beyond what its size suggests.
MAX_ICON_BYTES = 1024 * 1024
BOMB_ROOM = MAX_ICON_BYTES - 4096  # what a bomb may fill, with room for its other chunks


def one_pixel_ihdr():
    return chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0))


def one_pixel_idat():
    return chunk(b"IDAT", zlib.compress(b"\0" * 5))


def text_bomb():
    """A 1 x 1 PNG carrying compressed text chunks, each inflating to nearly 8 MB."""
    text = zlib.compress(b" " * 7_900_000, 9)
    ztxt = chunk(b"zTXt", b"Comment\0\0" + text)
    count = BOMB_ROOM // len(ztxt)
    return (b"\x89PNG\r\n\x1a\n" + one_pixel_ihdr() + ztxt * count + one_pixel_idat() +
            chunk(b"IEND", b""))


def profile_bomb():
    """A 1 x 1 PNG whose colour profile inflates to nearly 8 MB, then the same profile again
    in every chunk that fits (only the first counts, but each is there to be inflated)."""
    size = 7_900_000
    header = bytearray(132)
    struct.pack_into(">I", header, 0, size)
    header[12:16] = b"mntr"
    header[16:20] = b"RGB "
    header[20:24] = b"XYZ "
    header[36:40] = b"acsp"
    profile = zlib.compress(bytes(header) + b"\0" * (size - len(header)), 9)
    iccp = chunk(b"iCCP", b"icc\0\0" + profile)
    count = BOMB_ROOM // len(iccp)
    return (b"\x89PNG\r\n\x1a\n" + one_pixel_ihdr() + iccp * count + one_pixel_idat() +
            chunk(b"IEND", b""))


def zeros_deflate(total, room):
    """A zlib stream of about `total` zero bytes in at most `room` bytes, without compressing
    them all: one flushed block of a megabyte of zeros, repeated."""
    block_out = 1 << 20
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    block = packer.compress(b"\0" * block_out) + packer.flush(zlib.Z_SYNC_FLUSH)
    repeats = min(total // block_out, (room - 8) // len(block))
    length = repeats * block_out
    adler = ((length % 65521) << 16) | 1  # the Adler-32 of `length` zeros
    return b"\x78\xda" + block * repeats + b"\x03\x00" + struct.pack(">I", adler)


def data_bomb():
    """A 1 x 1 PNG whose image data inflates to nearly a gigabyte, in 64 KB chunks."""
    stream = zeros_deflate(1 << 30, BOMB_ROOM)
    idats = b"".join(chunk(b"IDAT", stream[i:i + 65536]) for i in range(0, len(stream), 65536))
    return b"\x89PNG\r\n\x1a\n" + one_pixel_ihdr() + idats + chunk(b"IEND", b"")


def jpeg_segment(marker, body):
    return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body


def progressive_jpeg_head(side, components):
    """Up to the first scan: a progressive JPEG of side x side, every component at full size,
    with one Huffman table of each kind holding a single 1-bit code (DC: a difference of
    0; AC: a run of 2^12 + 12 bits of blocks with nothing more, enough for 512 x 512)."""
    def one_code_table(kind, symbol):
        return jpeg_segment(0xC4, bytes([kind]) + b"\x01" + b"\0" * 15 + bytes([symbol]))

    frame = struct.pack(">BHHB", 8, side, side, components)
    frame += b"".join(bytes([c, 0x11, 0]) for c in range(1, components + 1))
    return (b"\xff\xd8" + jpeg_segment(0xDB, b"\0" + b"\1" * 64) + jpeg_segment(0xC2, frame) +
            one_code_table(0x00, 0x00) + one_code_table(0x10, 0xC0))


def scan(components, first, last, approximation, data):
    body = bytes([len(components)]) + b"".join(bytes([c, 0]) for c in components)
    return jpeg_segment(0xDA, body + bytes([first, last, approximation])) + data


# Each AC scan below says in two bytes that none of the 4,096 blocks of a 512 x 512
# component has any more coefficients: 13 bits, padded with ones.
NOTHING_MORE = b"\x00\x07"


def scans_bomb():
    """A 512 x 512 grey progressive JPEG of about 87,000 scans of 12 bytes each: the decoder
    visits every block in each of them."""
    head = progressive_jpeg_head(512, 1) + scan([1], 0, 0, 0, b"\0" * 512)  # one 0 bit a block
    ac = scan([1], 1, 63, 0, NOTHING_MORE)
    return head + ac * ((BOMB_ROOM - len(head)) // len(ac)) + b"\xff\xd9"


def refine_bomb():
    """A 512 x 512 colour progressive JPEG whose scans refine coefficients over and over:
    each makes the decoder look at all 63 of every block's, about 29,000 times."""
    head = progressive_jpeg_head(512, 3) + scan([1, 2, 3], 0, 0, 0, b"\0" * 1536)
    head += b"".join(scan([c], 1, 63, 0x01, NOTHING_MORE) for c in (1, 2, 3))
    refine = b"".join(scan([c], 1, 63, 0x10, NOTHING_MORE) for c in (1, 2, 3))
    return head + refine * ((BOMB_ROOM - len(head)) // len(refine)) + b"\xff\xd9"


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
    "text_bomb.png": text_bomb,
    "profile_bomb.png": profile_bomb,
    "data_bomb.png": data_bomb,
    "scans_bomb.jpg": scans_bomb,
    "refine_bomb.jpg": refine_bomb,
}

# Feeds of 20 games that all bring the same hostile icon, each at its own address.
BOMB_FEEDS = {"bombs_" + name.split("_")[0]: name for name in ICONS if "_bomb." in name}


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
        **{feed: [game("com.kick.b%02d" % i, "%s?n=%d" % (icon, i)) for i in range(20)]
           for feed, icon in BOMB_FEEDS.items()},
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
            elif path == "/redirect-elsewhere":
                # The same server under another host name: another machine, for all the
                # client knows.
                port = self.server.server_address[1]
                self.send(302, b"", headers=[("Location", "http://localhost:%d/feed/one" % port)])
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
    if len(sys.argv) == 3 and sys.argv[1] == "--write":
        # The icons as files, to look at or to time a decoder on.
        for name, make in ICONS.items():
            with open(os.path.join(sys.argv[2], name), "wb") as out:
                out.write(make())
        return
    server = Server(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()  # until the test closes its end
    os._exit(0)


if __name__ == "__main__":
    main()
