#!/usr/bin/python3
"""Canned SOAP server on loopback for the news service client tests.

Answers every POST (text/xml, status 200) on a free port of 127.0.0.1 and writes the port to
PORTFILE once it listens. REPLY is a file whose body answers every request, or a folder: the
n-th request for operation OP (the part of the SOAPAction after '#') is answered by OP.n.xml,
else OP.xml, else default.xml; a missing reply is an empty 500 answer. With --tls it serves
https with the given certificate. Each request is appended to REQUESTLOG as the path and the
SOAPAction header on one line, then the body, then a line "----".
"""
import argparse
import os
import ssl
from http.server import BaseHTTPRequestHandler, HTTPServer


class CannedHandler(BaseHTTPRequestHandler):
    reply_file = None
    request_log = None
    counts = {}

    def log_message(self, format, *args):
        pass

    def answer_for(self, operation):
        if not os.path.isdir(self.reply_file):
            with open(self.reply_file, "rb") as reply:
                return reply.read()
        CannedHandler.counts[operation] = CannedHandler.counts.get(operation, 0) + 1
        for name in ("%s.%d.xml" % (operation, CannedHandler.counts[operation]), operation + ".xml",
                     "default.xml"):
            path = os.path.join(self.reply_file, name)
            if os.path.exists(path):
                with open(path, "rb") as reply:
                    return reply.read()
        return None

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with open(self.request_log, "ab") as out:
            out.write((self.path + " " + self.headers.get("SOAPAction", "") + "\n").encode())
            out.write(body + b"\n----\n")
        answer = self.answer_for(self.headers.get("SOAPAction", "").strip('"').split("#")[-1])
        if answer is None:
            self.send_response(500)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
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
    parser.add_argument("--tls", nargs=2, metavar=("CERTFILE", "KEYFILE"), help="serve https")
    args = parser.parse_args()

    CannedHandler.reply_file = args.replyfile
    CannedHandler.request_log = args.requestlog
    server = HTTPServer(("127.0.0.1", 0), CannedHandler)
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(args.portfile + ".part", "w") as out:
        out.write(str(server.server_address[1]))
    os.rename(args.portfile + ".part", args.portfile)
    server.serve_forever()


if __name__ == "__main__":
    main()
