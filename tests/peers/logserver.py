#!/usr/bin/env python3
"""A stand-in for the organiser's log server, for the submission tests.

POST <prefix>/...cgi   stores the multipart upload (fields call_sign and logfile)
                       and answers with the file's MD5 in an md5"> marker.
                       The first path segment picks the behaviour:
                         ok        the digest in lower case
                         capitals  the digest in capitals
                         nomarker  a page without the marker
                         hang      reads the request and never answers
GET  /OeCallList.txt?size=N[&status=S]   a call list of exactly N bytes
GET  /version?v=X[&quote=single]         a version file naming X
GET  anything else                       a short page

Every upload (also a hanging one) is recorded as one JSON line in
DIR/uploads.jsonl. Prints "PORT <n>" once it listens on 127.0.0.1.
"""
import argparse
import email.parser
import email.policy
import hashlib
import json
import os
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

MODES = ("ok", "capitals", "nomarker", "hang")


class Handler(BaseHTTPRequestHandler):
    store = "."
    lock = threading.Lock()
    counter = 0

    def log_message(self, *args):
        pass

    def answer(self, body, status=200, ctype="text/html; charset=utf-8"):
        self.send_response(status)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        path = urlsplit(self.path).path
        segments = [s for s in path.split("/") if s]
        mode = segments[0] if segments and segments[0] in MODES else "ok"
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length)
        message = email.parser.BytesParser(policy=email.policy.default).parsebytes(
            b"Content-Type: " + self.headers.get("Content-Type", "").encode() + b"\r\n\r\n" + raw)
        fields = []
        call_sign, filename, data = None, None, b""
        for part in message.iter_parts():
            name = part.get_param("name", header="content-disposition")
            fields.append(name)
            if name == "call_sign":
                call_sign = part.get_payload(decode=True).decode("utf-8")
            elif name == "logfile":
                filename = part.get_filename()
                data = part.get_payload(decode=True)
        with Handler.lock:
            Handler.counter += 1
            stored = os.path.join(Handler.store, "%d-%s" % (Handler.counter, os.path.basename(filename or "none")))
            with open(stored, "wb") as out:
                out.write(data)
            with open(os.path.join(Handler.store, "uploads.jsonl"), "a") as log:
                log.write(json.dumps({"path": path, "mode": mode, "fields": fields, "call_sign": call_sign,
                                      "filename": filename, "stored": stored}) + "\n")
        if mode == "hang":
            time.sleep(120)
            return
        digest = hashlib.md5(data).hexdigest()
        if mode == "capitals":
            digest = digest.upper()
        page = "<html><body>Log erhalten" if mode == "nomarker" else \
            '<html><body>Empfangen: <span class="md5">%s</span></body></html>' % digest
        self.answer(page.encode())

    def do_GET(self):
        url = urlsplit(self.path)
        query = parse_qs(url.query)
        if url.path.endswith("/OeCallList.txt"):
            size = int(query.get("size", ["2000"])[0])
            status = int(query.get("status", ["200"])[0])
            first = b"OE9ZZZ;Heruntergeladen (MULTI)\n"
            body = first + b"OE9QQQ;" + b"x" * max(0, size - len(first) - 8) + b"\n"
            self.answer(body[:size], status, "text/plain")
        elif url.path.endswith("/version"):
            version = query.get("v", ["1.12"])[0]
            quote = "'" if query.get("quote", [""])[0] == "single" else '"'
            self.answer(("# release\nversioninfo = %s%s%s\n" % (quote, version, quote)).encode(), 200, "text/plain")
        else:
            self.answer(b"<html>ok</html>")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    Handler.store = args.dir
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
