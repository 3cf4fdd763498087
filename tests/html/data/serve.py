"""A small HTTP server for the browser tests, on 127.0.0.1 only.

Prints the port it listens on, then serves until its standard input is
closed, so it ends with the test process that started it, whatever way
that process ends.
"""
import gzip
import http.server
import os
import sys
import threading
import time

PAGE = (b"<html><head><title>Served page</title></head><body>"
        b"<p><a href=\"one.html\">one</a> <a href=\"two.html\">two</a></p></body></html>")


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def handle(self):
        # A client that stops reading on purpose (a refused page) is no error.
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):
            pass

    def reply(self, status, body, content_type="text/html; charset=utf-8", headers=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path
        if path == "/page.html":
            self.reply(200, PAGE)
        elif path == "/dir/rel.html":
            self.reply(200, b"<html><body><p><a href=\"b.htm?x=1&amp;y=2\">b</a> <a href=\"../up.htm\">up</a>"
                            b" <a href=\"mailto:someone@example.org\">mail</a> <img src=\"pics/p.png\"></p></body></html>")
        elif path == "/dir/based.html":
            self.reply(200, b"<html><head><base href=\"/other/\"></head><body><a href=\"x.htm\">x</a></body></html>")
        elif path == "/never":
            # A resource that never answers; the server's end ends the wait.
            time.sleep(3600)
        elif path == "/stalled.html":
            self.reply(200, b"<html><head><title>stalled</title></head><body><a href=\"before.htm\">before</a>"
                            b"<img src=\"/never\"><script>var a = document.createElement('a');"
                            b" a.href = 'made.htm'; document.body.appendChild(a);</script></body></html>")
        elif path == "/to-file.html":
            self.reply(200, b"<html><head><title>web page</title></head><body>"
                            b"<script>document.title = window.open('about:blank') === null ? 'no window' : 'window';"
                            b" location.href = 'file:///etc/hostname';</script></body></html>")
        elif path == "/archive.zip":
            self.reply(200, b"PK\x03\x04 not really an archive", "application/zip",
                       headers=[("Content-Disposition", "attachment; filename=archive.zip")])
        elif path == "/latin1.html":
            body = "<html><head><title>Caf\xe9</title></head><body><p>\xe9t\xe9 \x80</p></body></html>"
            self.reply(200, body.encode("latin-1"), "text/html; charset=ISO-8859-1")
        elif path == "/redirect":
            self.reply(302, b"", headers=[("Location", "/page.html")])
        elif path == "/redirect-to-file":
            self.reply(302, b"", headers=[("Location", "file:///etc/hostname")])
        elif path == "/loop":
            self.reply(302, b"", headers=[("Location", "/loop")])
        elif path.startswith("/big/"):
            self.reply(200, b"<p>" + b"a" * int(path[5:]) + b"</p>")
        elif path.startswith("/gzip-p/"):
            body = gzip.compress(b"<p>" * int(path[8:]), 9)
            self.reply(200, body, headers=[("Content-Encoding", "gzip")])
        elif path == "/br-invalid":
            self.reply(200, b"this is not brotli data at all", headers=[("Content-Encoding", "br")])
        elif path == "/many-headers":
            self.reply(200, PAGE, headers=[("X-Filler-%d" % i, "f" * 1000) for i in range(300)])
        elif path == "/long-header":
            self.reply(200, PAGE, headers=[("X-Filler", "f" * 300000)])
        elif path.startswith("/unsized/"):
            # No Content-Length: the body ends when the connection closes.
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Connection", "close")
            self.end_headers()
            left = int(path[9:])
            block = b"a" * 65536
            while left > 0:
                self.wfile.write(block[:min(left, len(block))])
                left -= len(block)
        elif path == "/utf7.html":
            self.reply(200, b"<p>+ADw-script+AD4-</p>", "text/html; charset=utf-7")
        elif path == "/image.png":
            self.reply(200, b"\x89PNG\r\n", "image/png")
        elif path == "/slow":
            time.sleep(5)
            self.reply(200, b"<p>late</p>")
        else:
            self.reply(404, b"<html><body><h1>Not Found</h1></body></html>")


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)

    def watch():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
