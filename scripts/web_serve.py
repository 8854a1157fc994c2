#!/usr/bin/env python3
"""Serves the web build's page on 127.0.0.1 (scripts/web.sh serve, and the page test).

usage: web_serve.py SITE_DIR PORT     (PORT 0 picks a free one; the first line says which)

Every answer says not to cache, so a rebuilt game is what the next reload gets (the page's
service worker keeps its own copy for offline starts); wasm goes out as application/wasm,
which the browser needs to compile it while it downloads.
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        sys.stderr.write("serve: " + (format % args) + "\n")


def main():
    site, port = sys.argv[1], int(sys.argv[2])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port),
                                             functools.partial(Handler, directory=site))
    print(f"PORT {server.server_address[1]}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
