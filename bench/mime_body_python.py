#!/usr/bin/env python3
"""Builds with python's email package the HTML mail MimeBodyBench builds: multipart/related of
multipart/alternative (text/plain ISO-2022-JP 7bit, text/html ISO-2022-JP quoted-printable) and the
images in base64, from the same parts (FOLDER/text.txt, FOLDER/page.htm with cid: references,
FOLDER/images.txt listing "path<TAB>content id" lines). Prints the best of three times in seconds
and the message size in bytes."""
import email.charset
import sys
import time
from email.mime.image import MIMEImage
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText


def build(text, page, images):
    related = MIMEMultipart("related", type="multipart/alternative")
    alternative = MIMEMultipart("alternative")
    alternative.attach(MIMEText(text, "plain", "iso-2022-jp"))
    html_charset = email.charset.Charset("iso-2022-jp")
    html_charset.body_encoding = email.charset.QP
    alternative.attach(MIMEText(page, "html", html_charset))
    related.attach(alternative)
    for path, content_id in images:
        with open(path, "rb") as f:
            image = MIMEImage(f.read(), "png")
        image["Content-ID"] = "<%s>" % content_id
        related.attach(image)
    return related.as_bytes()


def main():
    folder = sys.argv[1]
    text = open(folder + "/text.txt", encoding="utf-8", newline="").read()
    page = open(folder + "/page.htm", encoding="utf-8", newline="").read()
    images = [line.rstrip("\n").split("\t") for line in open(folder + "/images.txt", encoding="utf-8")]
    best, size = None, 0
    for _ in range(3):
        start = time.perf_counter()
        size = len(build(text, page, images))
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print(best, size)


main()
