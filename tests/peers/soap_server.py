#!/usr/bin/python3
"""Canned SOAP server on loopback for the news service client tests.

Answers every POST with the body of REPLYFILE (text/xml, status 200) on a free port of
127.0.0.1 and writes the port to PORTFILE once it listens. Each request is appended to
REQUESTLOG as the SOAPAction header on one line, then the body, then a line "----".
"""
import argparse
import os
from http.server import BaseHTTPRequestHandler, HTTPServer


class CannedHandler(BaseHTTPRequestHandler):
    reply_file = None
    request_log = None

    def log_message(self, format, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with open(self.request_log, "ab") as out:
            out.write((self.path + " " + self.headers.get("SOAPAction", "") + "\n").encode())
            out.write(body + b"\n----\n")
        with open(self.reply_file, "rb") as reply:
            answer = reply.read()
        self.send_response(200)
        self.send_header("Content-Type", "text/xml; charset=utf-8")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("portfile")
    parser.add_argument("replyfile")
    parser.add_argument("requestlog")
    args = parser.parse_args()

    CannedHandler.reply_file = args.replyfile
    CannedHandler.request_log = args.requestlog
    server = HTTPServer(("127.0.0.1", 0), CannedHandler)
    with open(args.portfile + ".part", "w") as out:
        out.write(str(server.server_address[1]))
    os.rename(args.portfile + ".part", args.portfile)
    server.serve_forever()


if __name__ == "__main__":
    main()
