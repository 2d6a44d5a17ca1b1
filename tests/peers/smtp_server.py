#!/usr/bin/python3
"""SMTP server on loopback for the mail tests.

Takes every message on a free port of 127.0.0.1, writes the port to PORTFILE once it listens,
and appends each message it accepts to MAILFILE: its envelope sender and recipients, then its
content, then a line with a single dot. A message is written before it is acknowledged.

With --login USER:PASSWORD the server offers AUTH in plain text (no STARTTLS), takes mail only
after a login, and writes "AUTH: <login> accepted" or "AUTH: <login> refused" for each attempt.
"""
import argparse
import asyncio
import os

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Keeper:
    def __init__(self, mailfile):
        self.mailfile = mailfile

    def note(self, line):
        with open(self.mailfile, "ab") as out:
            out.write(line.encode() + b"\n")

    async def handle_DATA(self, server, session, envelope):
        with open(self.mailfile, "ab") as out:
            out.write(("MAIL FROM: %s\n" % envelope.mail_from).encode())
            for recipient in envelope.rcpt_tos:
                out.write(("RCPT TO: %s\n" % recipient).encode())
            out.write(envelope.original_content or envelope.content)
            out.write(b"\n.\n")
        return "250 Message accepted"


class Authenticator:
    def __init__(self, keeper, login):
        self.keeper = keeper
        self.user, _, self.password = login.partition(":")

    def __call__(self, server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        login = auth_data.login.decode(errors="replace")
        good = login == self.user and auth_data.password.decode(errors="replace") == self.password
        self.keeper.note("AUTH: %s %s" % (login, "accepted" if good else "refused"))
        return AuthResult(success=good, handled=False)


async def serve(portfile, mailfile, login):
    loop = asyncio.get_running_loop()
    keeper = Keeper(mailfile)
    if login:
        authenticator = Authenticator(keeper, login)
        factory = lambda: SMTP(keeper, authenticator=authenticator, auth_required=True, auth_require_tls=False)
    else:
        factory = lambda: SMTP(keeper)
    server = await loop.create_server(factory, "127.0.0.1", 0)
    port = server.sockets[0].getsockname()[1]
    with open(portfile + ".part", "w") as out:
        out.write(str(port))
    os.rename(portfile + ".part", portfile)
    await server.serve_forever()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("portfile")
    parser.add_argument("mailfile")
    parser.add_argument("--login", default="")
    args = parser.parse_args()
    asyncio.run(serve(args.portfile, args.mailfile, args.login))


if __name__ == "__main__":
    main()
