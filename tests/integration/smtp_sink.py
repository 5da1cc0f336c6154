"""The mail sink of the send tests: aiosmtpd's Mailbox handler (each mail kept in a Maildir), except
that it refuses every recipient whose address begins with "refused", as a server refuses an
unknown user.

Run as: /usr/bin/python3 -m aiosmtpd -n -l 127.0.0.1:PORT -c smtp_sink.RefusingMailbox MAILDIR
with this folder on PYTHONPATH.
"""

from aiosmtpd.handlers import Mailbox


class RefusingMailbox(Mailbox):
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().startswith("refused"):
            return "550 5.1.1 <%s>: Recipient address rejected: User unknown" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"
