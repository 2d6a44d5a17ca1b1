#!/usr/bin/python3
"""SMTP server on loopback for the mail tests.

Takes every message on a free port of 127.0.0.1, writes the port to PORTFILE once it listens,
and appends each message it accepts to MAILFILE: its envelope sender and recipients, then its
content, then a line with a single dot. A message is written before it is acknowledged.
"""
import argparse
import asyncio
import os

from aiosmtpd.smtp import SMTP


class Keeper:
    def __init__(self, mailfile):
        self.mailfile = mailfile

    async def handle_DATA(self, server, session, envelope):
        with open(self.mailfile, "ab") as out:
            out.write(("MAIL FROM: %s\n" % envelope.mail_from).encode())
            for recipient in envelope.rcpt_tos:
                out.write(("RCPT TO: %s\n" % recipient).encode())
            out.write(envelope.original_content or envelope.content)
            out.write(b"\n.\n")
        return "250 Message accepted"


async def serve(portfile, mailfile):
    loop = asyncio.get_running_loop()
    keeper = Keeper(mailfile)
    server = await loop.create_server(lambda: SMTP(keeper), "127.0.0.1", 0)
    port = server.sockets[0].getsockname()[1]
    with open(portfile + ".part", "w") as out:
        out.write(str(port))
    os.rename(portfile + ".part", portfile)
    await server.serve_forever()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("portfile")
    parser.add_argument("mailfile")
    args = parser.parse_args()
    asyncio.run(serve(args.portfile, args.mailfile))


if __name__ == "__main__":
    main()
