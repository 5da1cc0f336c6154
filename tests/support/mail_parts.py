"""The text walker that the search's python peers share: the decoded text parts of a mail, the
way the search reads them (neither attachments nor named parts), plain and HTML apart."""


def text_parts(msg):
    """The decoded text/plain and text/html parts of `msg` in mail order, as two lists."""
    plain, html = [], []
    for part in msg.walk():
        if part.is_multipart() or part.get_content_disposition() == "attachment" or part.get_filename():
            continue
        kind = part.get_content_type()
        if kind not in ("text/plain", "text/html"):
            continue
        payload = part.get_payload(decode=True) or b""
        try:
            text = payload.decode(part.get_content_charset() or "us-ascii", "replace")
        except LookupError:
            text = payload.decode("latin-1")
        (html if kind == "text/html" else plain).append(text)
    return plain, html
