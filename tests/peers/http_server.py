#!/usr/bin/python3
"""HTTP server on loopback for the decoder tests.

Serves the files of ROOT on a free port of 127.0.0.1 and writes the port to PORTFILE once it
listens.
"""
import argparse
import functools
import os
from http.server import SimpleHTTPRequestHandler, ThreadingHTTPServer


class QuietHandler(SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("portfile")
    args = parser.parse_args()

    handler = functools.partial(QuietHandler, directory=args.root)
    server = ThreadingHTTPServer(("127.0.0.1", 0), handler)
    port = server.server_address[1]
    with open(args.portfile + ".part", "w") as out:
        out.write(str(port))
    os.rename(args.portfile + ".part", args.portfile)
    server.serve_forever()


if __name__ == "__main__":
    main()
