#!/usr/bin/python3
"""HTTP server on loopback for the decoder and now-playing tests.

Serves the files of ROOT on a free port of 127.0.0.1 and writes the port to PORTFILE once it
listens. With REQUESTLOG, the path of every GET is appended to it, one line each (flushed at
once), and a PUT stores its body as the named file under ROOT. With --tls CERT KEY it speaks
HTTPS with that certificate.
"""
import argparse
import functools
import os
import ssl
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer


class QuietHandler(SimpleHTTPRequestHandler):
    request_log = None

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        if self.request_log:
            with open(self.request_log, "a") as out:
                out.write(self.path + "\n")
        super().do_GET()

    def do_PUT(self):
        if not self.request_log:
            self.send_error(405)
            return
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        name = os.path.basename(self.path.split("?")[0])
        with open(os.path.join(self.directory, name + ".part"), "wb") as out:
            out.write(body)
        os.rename(os.path.join(self.directory, name + ".part"), os.path.join(self.directory, name))
        self.send_response(201)
        self.send_header("Content-Length", "0")
        self.end_headers()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("portfile")
    parser.add_argument("requestlog", nargs="?")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()

    QuietHandler.request_log = args.requestlog
    handler = functools.partial(QuietHandler, directory=args.root)
    server = ThreadingHTTPServer(("127.0.0.1", 0), handler)
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    with open(args.portfile + ".part", "w") as out:
        out.write(str(port))
    os.rename(args.portfile + ".part", args.portfile)
    server.serve_forever()


if __name__ == "__main__":
    main()
