"""The mail sink of the send tests: an SMTP server on 127.0.0.1 that keeps each mail it gets in a
Maildir (aiosmtpd's Mailbox handler) and refuses every recipient whose address begins with
"refused", as a server refuses an unknown user. It listens on a port the system picks and prints
"port N" once it does.

Run as: /usr/bin/python3 smtp_sink.py MAILDIR
"""

import asyncio
import sys

from aiosmtpd.handlers import Mailbox
from aiosmtpd.smtp import SMTP

# Far larger mails than the 32 MiB aiosmtpd takes by default.
MAX_MAIL_BYTES = 200 * 1024 * 1024


class RefusingMailbox(Mailbox):
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("refused"):
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"


async def serve(maildir):
    handler = RefusingMailbox(maildir)
    # A fixed host name spares a name lookup for every connection.
    server = await asyncio.get_running_loop().create_server(
        lambda: SMTP(handler, data_size_limit=MAX_MAIL_BYTES, hostname="localhost"), "127.0.0.1", 0
    )
    print("port", server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(serve(sys.argv[1]))
