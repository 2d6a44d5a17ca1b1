#!/usr/bin/python3
"""A calendar server on loopback whose answers the test chooses.

Listens on a free port of 127.0.0.1 and writes the port to PORTFILE once it listens. Every
request's method and path go to LOG, one line each. REPORT lists one event, "Callback for: Acme",
at /cal/old.ics (or at HREF when given, "{port}" in it standing for the server's port); PROPFIND answers 207; PUT and DELETE answer the
statuses given.
"""
import argparse
import os
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

EVENT = ("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:old\r\n"
         "DTSTART:20261220T143000Z\r\nSUMMARY:Callback for: Acme\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")


class Handler(BaseHTTPRequestHandler):
    options = None

    def log_message(self, format, *args):
        pass

    def answer(self, status, body=b""):
        length = int(self.headers.get("Content-Length", "0"))
        self.rfile.read(length)
        with open(self.options.log, "a") as out:
            out.write(f"{self.command} {self.path}\n")
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        if body:
            self.send_header("Content-Type", "application/xml; charset=utf-8")
        self.end_headers()
        self.wfile.write(body)

    def do_PROPFIND(self):
        self.answer(207, b'<?xml version="1.0"?><multistatus xmlns="DAV:"/>')

    def do_REPORT(self):
        href = self.options.href.replace("{port}", str(self.server.server_address[1]))
        body = ('<?xml version="1.0"?><D:multistatus xmlns:D="DAV:" xmlns:C="urn:ietf:params:xml:ns:caldav">'
                f'<D:response><D:href>{href}</D:href><D:propstat><D:prop>'
                '<D:getetag>"1"</D:getetag>'
                f'<C:calendar-data>{EVENT}</C:calendar-data></D:prop>'
                '<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>')
        self.answer(207, body.encode())

    def do_PUT(self):
        self.answer(self.options.put)

    def do_DELETE(self):
        self.answer(self.options.delete)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("portfile")
    parser.add_argument("log")
    parser.add_argument("--put", type=int, default=201)
    parser.add_argument("--delete", type=int, default=204)
    parser.add_argument("--href", default="/cal/old.ics")
    Handler.options = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    with open(Handler.options.portfile + ".part", "w") as out:
        out.write(str(server.server_address[1]))
    os.rename(Handler.options.portfile + ".part", Handler.options.portfile)
    server.serve_forever()


if __name__ == "__main__":
    main()
