#!/usr/bin/python3
"""FTP server on loopback for the file-class tests.

Serves ROOT to user test/secret (full rights) on a free port of 127.0.0.1, writes the port to
PORTFILE once it listens, and logs every command it receives to LOGFILE. Like many UNIX
servers it heads each listing with a "total" line.

--keep-line-ends: an ASCII transfer moves the bytes unchanged, as many UNIX servers do by
default, so a file is stored exactly as the client sent it.
--idle-timeout SECONDS: a logon quiet for that long is closed with a 421 reply.
"""
import argparse
import logging
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


class KeepLineEnds(FTPHandler):
    # Whatever type the client asks for, data moves as binary.
    @property
    def _current_type(self):
        return "i"

    @_current_type.setter
    def _current_type(self, value):
        pass


class ListingWithTotal(AbstractedFS):
    def format_list(self, basedir, listing, ignore_err=True):
        yield ("total %d\r\n" % len(listing)).encode("ascii")
        yield from super().format_list(basedir, listing, ignore_err)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("portfile")
    parser.add_argument("logfile")
    parser.add_argument("--keep-line-ends", action="store_true")
    parser.add_argument("--idle-timeout", type=int, default=300)
    args = parser.parse_args()

    logging.basicConfig(filename=args.logfile, level=logging.DEBUG, format="%(relativeCreated)d %(message)s")
    authorizer = DummyAuthorizer()
    authorizer.add_user("test", "secret", args.root, perm="elradfmwMT")
    handler = KeepLineEnds if args.keep_line_ends else FTPHandler
    handler.authorizer = authorizer
    handler.abstracted_fs = ListingWithTotal
    handler.auth_failed_timeout = 0  # refused logons answer at once
    handler.timeout = args.idle_timeout
    server = FTPServer(("127.0.0.1", 0), handler)
    port = server.socket.getsockname()[1]
    with open(args.portfile + ".part", "w") as out:
        out.write(str(port))
    os.rename(args.portfile + ".part", args.portfile)
    server.serve_forever()


if __name__ == "__main__":
    main()
