#!/usr/bin/env python3
"""Writes a fixed set of varied mails for the parser benchmark.

Usage: make-bench-mails.py FOLDER [--count N] [--seed S] [--real-headers FRACTION]

The mails are 00001.eml, 00002.eml, ... in FOLDER. The same seed gives the same files byte for byte.
They mix what a Japanese mailbox holds: ISO-2022-JP, UTF-8, Shift_JIS and ASCII bodies; 7bit, 8bit,
base64 and quoted-printable; single-part mails, multipart/alternative with HTML, HTML-only mails,
multipart/mixed with 0-3 attachments of 1 KB to 200 KB (RFC 2047 and RFC 2231 names), inline images,
forwarded messages, long folded headers; most files end lines with CR LF, some with LF only.
With --real-headers that fraction of the mails (0-1) also gets the header of mail that crossed
mailing lists and many relays: 20 and more Received lines, DKIM and ARC signatures, a long
References line, the List-* fields and folded encoded words. Without it the files are as before.
With --accented-names that fraction of the mails gets a sender whose name holds accented letters
and emoji (UTF-8 encoded words), as mail from abroad and from phones has it.
"""

import argparse
import base64
import math
import os
import quopri
import random
import sys

WORDS_JA = [
    "会議", "お知らせ", "ご確認", "お願い", "請求書", "見積もり", "打ち合わせ", "日程", "変更", "資料",
    "送付", "株式会社", "営業部", "新製品", "発表会", "ご案内", "セミナー", "開催", "キャンペーン",
    "締め切り", "報告", "来週", "今月", "予算", "契約", "担当者", "お客様", "ありがとうございます",
    "よろしくお願いいたします", "添付ファイル", "ご査収ください", "東京", "大阪", "名古屋", "福岡",
    "札幌", "システム", "メンテナンス", "障害", "復旧", "対応", "完了", "進捗", "課題", "検討",
]
SENTENCES_JA = [
    "いつもお世話になっております。",
    "先日の打ち合わせの件でご連絡いたします。",
    "資料を添付いたしましたので、ご確認のほどよろしくお願いいたします。",
    "ご不明な点がございましたら、お気軽にお問い合わせください。",
    "来週の会議は十時から第二会議室で行います。",
    "システムメンテナンスのため、土曜日の夜間はサービスを停止いたします。",
    "お見積もりの有効期限は発行日より三十日間です。",
    "引き続きどうぞよろしくお願い申し上げます。",
    "本メールは送信専用のアドレスから配信しております。",
    "新製品の発表会を下記の日程で開催いたします。",
    "ご注文いただいた商品は本日発送いたしました。",
    "お手数ですが、期日までにご返信いただけますと幸いです。",
]
SENTENCES_EN = [
    "Please find the minutes of yesterday's meeting below.",
    "The build on the main branch failed after the last merge; see the log for details.",
    "Your order has shipped and should arrive within three business days.",
    "Could you review the attached draft before Friday?",
    "We will be performing scheduled maintenance this weekend.",
    "Thanks for the quick reply, that answers my question.",
    "Let me know if the new time works for everyone on the team.",
    "The quarterly report is attached; figures are preliminary.",
]
LATIN = ["Grüße aus Zürich", "café au lait", "naïve résumé", "smörgåsbord", "déjà vu", "piñata"]
NAMES_JA = ["山田 太郎", "佐藤 花子", "鈴木 一郎", "高橋 美咲", "田中 健", "伊藤 直子", "渡辺 翔", "中村 由美"]
NAMES_EN = ["Taro Yamada", "Alice Smith", "Bob Jones", "Carol White", "Dave Brown", "Support Team"]
DOMAINS = ["example.co.jp", "example.com", "mail.example.ne.jp", "corp.example.jp", "example.org"]
MAILERS = ["Velmarquist 1.30", "Mozilla Thunderbird 115.6", "Microsoft Outlook 16.0",
           "Apple Mail (2.3731)", "Mutt/2.2.9", "Evolution 3.46.4"]
ATTACH_KINDS = [  # content type, extension, transfer encoding of the attachment
    ("application/pdf", "pdf", "base64"),
    ("image/png", "png", "base64"),
    ("image/jpeg", "jpg", "base64"),
    ("application/zip", "zip", "base64"),
    ("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "xlsx", "base64"),
    ("application/octet-stream", "bin", "base64"),
    ("text/csv", "csv", "quoted-printable"),
    ("text/plain", "txt", "base64"),
]
ATTACH_STEMS_JA = ["見積書", "請求書", "議事録", "資料", "写真", "報告書", "契約書", "日程表"]
ATTACH_STEMS_EN = ["report", "invoice", "minutes", "photo", "scan", "data", "draft", "IMG_2041"]


def b_word(charset, text):
    raw = text.encode(charset_codec(charset))
    return "=?%s?B?%s?=" % (charset, base64.b64encode(raw).decode("ascii"))


def q_word(text):
    out = []
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c == " ":
            out.append("_")
        elif 0x20 < byte < 0x7F and c not in "=?_":
            out.append(c)
        else:
            out.append("=%02X" % byte)
    return "=?utf-8?Q?%s?=" % "".join(out)


def charset_codec(charset):
    return {"ISO-2022-JP": "iso2022_jp", "UTF-8": "utf-8", "Shift_JIS": "cp932", "utf-8": "utf-8",
            "iso-2022-jp": "iso2022_jp", "shift_jis": "cp932", "us-ascii": "ascii"}[charset]


def encode_words(rng, text, charset):
    """An encoded header value, split into several words on long texts (folded by the caller)."""
    if charset == "UTF-8" and rng.random() < 0.4:
        return q_word(text)
    pieces, piece = [], ""
    for ch in text:
        piece += ch
        if len(piece) >= 12:
            pieces.append(piece)
            piece = ""
    if piece:
        pieces.append(piece)
    return " ".join(b_word(charset, p) for p in pieces)


def fold(name, value, width=76):
    """The header line, folded at blanks so no line is much longer than width."""
    words = value.split(" ")
    lines, line = [], name + ":"
    for word in words:
        if len(line) + 1 + len(word) > width and line.strip() != name + ":":
            lines.append(line)
            line = " " + word
        else:
            line += " " + word
    lines.append(line)
    return lines


def address(rng, japanese):
    user = rng.choice(["taro", "hanako", "info", "support", "sales", "noreply", "a.smith", "bob"])
    mailbox = "%s%d@%s" % (user, rng.randrange(1000), rng.choice(DOMAINS))
    style = rng.randrange(5)
    if style == 0:
        return mailbox
    if style == 1:
        return "<%s>" % mailbox
    if japanese:
        name = rng.choice(NAMES_JA)
        return "%s <%s>" % (encode_words(rng, name, rng.choice(["ISO-2022-JP", "UTF-8", "Shift_JIS"])), mailbox)
    name = rng.choice(NAMES_EN)
    return ('"%s" <%s>' if style == 3 else "%s <%s>") % (name, mailbox)


def subject(rng, japanese):
    if japanese:
        text = "".join(rng.choice(WORDS_JA) for _ in range(rng.randint(1, 8)))
        prefix = rng.choice(["", "", "Re: ", "Fwd: ", "RE: ", "【重要】"])
        charset = rng.choice(["ISO-2022-JP", "ISO-2022-JP", "UTF-8", "Shift_JIS"])
        if prefix.isascii():
            return prefix + encode_words(rng, text, charset)
        return encode_words(rng, prefix + text, charset)
    if rng.random() < 0.2:
        return q_word(rng.choice(LATIN))
    return rng.choice(["", "Re: ", "Fwd: "]) + rng.choice(SENTENCES_EN)[:rng.randint(10, 60)].rstrip()


def mail_date(rng):
    days = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]
    months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
    return "%s, %d %s %d %02d:%02d:%02d %s" % (
        rng.choice(days), rng.randint(1, 28), rng.choice(months), rng.randint(2005, 2024),
        rng.randrange(24), rng.randrange(60), rng.randrange(60), rng.choice(["+0900", "+0000", "-0500", "+0100"]))


def text_body(rng, language, size):
    lines, total = [], 0
    while total < size:
        if language == "ja":
            line = "".join(rng.choice(SENTENCES_JA) for _ in range(rng.randint(1, 2)))
        elif language == "latin":
            line = rng.choice(LATIN) + " - " + rng.choice(SENTENCES_EN)
        else:
            line = rng.choice(SENTENCES_EN)
        if rng.random() < 0.1:
            line = ""
        elif rng.random() < 0.05:
            line = "> " + line
        if rng.random() < 0.03:
            line += " https://www.%s/path/%d?id=%d" % (rng.choice(DOMAINS), rng.randrange(100), rng.randrange(10000))
        lines.append(line)
        total += len(line.encode("utf-8")) + 2
    return "\n".join(lines) + "\n"


def html_of(text):
    paragraphs = []
    for line in text.split("\n"):
        escaped = line.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
        paragraphs.append("<p>%s</p>" % escaped if escaped else "<br>")
    return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>mail</title>"
            "<style>p{margin:0;font-family:sans-serif}</style></head>\n<body>\n<div>\n"
            + "\n".join(paragraphs) + "\n</div>\n</body></html>\n")


def wrap(text, width=76):
    return [text[i:i + width] for i in range(0, len(text), width)] or [""]


def encode_body(rng, text, charset, encoding):
    """Header lines and body lines of one text part (lines without line ends)."""
    raw = text.encode(charset_codec(charset))
    if encoding == "base64":
        body = wrap(base64.b64encode(raw).decode("ascii"))
    elif encoding == "quoted-printable":
        body = quopri.encodestring(raw).decode("ascii").split("\n")
    else:
        body = raw.decode("latin-1").split("\n")
    if body and body[-1] == "":
        body.pop()
    return body


def text_part(rng, kind, charset, encoding, text):
    header = ["Content-Type: text/%s; charset=%s" % (kind, charset if rng.random() < 0.8 else '"%s"' % charset),
              "Content-Transfer-Encoding: %s" % encoding]
    return header, encode_body(rng, text, charset, encoding)


def pick_text(rng):
    """(language, charset, encoding) of a text body."""
    roll = rng.random()
    if roll < 0.35:
        return "ja", "iso-2022-jp", "7bit"
    if roll < 0.6:
        return "ja", "utf-8", rng.choice(["base64", "quoted-printable", "8bit"])
    if roll < 0.72:
        return "ja", "shift_jis", rng.choice(["base64", "8bit"])
    if roll < 0.8:
        return "latin", "utf-8", "quoted-printable"
    return "en", "us-ascii", rng.choice(["7bit", "7bit", "quoted-printable"])


def log_uniform(rng, low, high):
    return int(math.exp(rng.uniform(math.log(low), math.log(high))))


def attachment_name(rng, extension, index):
    if rng.random() < 0.45:
        stem = rng.choice(ATTACH_STEMS_JA) + ("_%d" % index if rng.random() < 0.5 else "")
        return stem + "." + extension, True
    return "%s_%d.%s" % (rng.choice(ATTACH_STEMS_EN), rng.randrange(1000), extension), False


def attachment_part(rng, index):
    ctype, extension, encoding = rng.choice(ATTACH_KINDS)
    size = log_uniform(rng, 1024, 200 * 1024)
    if ctype.startswith("text/"):
        rows, total = [], 0
        while total < size:
            rows.append("%d,%s,%d,%s" % (len(rows), rng.choice(WORDS_JA), rng.randrange(100000), rng.choice(DOMAINS)))
            total += len(rows[-1].encode("utf-8")) + 2
        data = "\r\n".join(rows).encode("utf-8")[:size]
        data = data.decode("utf-8", "ignore").encode("utf-8")
    else:
        data = rng.randbytes(size)
    name, japanese = attachment_name(rng, extension, index)
    header = []
    style = rng.randrange(3) if japanese else 0
    if style == 0 and japanese:
        encoded = b_word("ISO-2022-JP", name)
        header.append('Content-Type: %s; name="%s"' % (ctype, encoded))
        header.append('Content-Disposition: attachment; filename="%s"' % encoded)
    elif style == 1:
        encoded = b_word("UTF-8", name)
        header.append('Content-Type: %s;' % ctype)
        header.append(' name="%s"' % encoded)
        header.append("Content-Disposition: attachment;")
        header.append(' filename="%s"' % encoded)
    elif style == 2:
        # Each segment is whole JIS (its own escapes), so it reads alone or joined alike.
        pieces = [name[i:i + 4] for i in range(0, len(name), 4)]
        header.append("Content-Type: %s;" % ctype)
        header.append(" name=\"%s\"" % b_word("ISO-2022-JP", name))
        header.append("Content-Disposition: attachment;")
        segments = ["".join(chr(b) if chr(b).isalnum() or chr(b) in "._-" else "%%%02X" % b
                            for b in piece.encode("iso2022_jp")) for piece in pieces]
        for n, segment in enumerate(segments):
            prefix = "ISO-2022-JP''" if n == 0 else ""
            header.append(" filename*%d*=%s%s%s" % (n, prefix, segment, ";" if n + 1 < len(segments) else ""))
    else:
        header.append('Content-Type: %s; name="%s"' % (ctype, name))
        header.append('Content-Disposition: attachment; filename="%s"' % name)
    header.append("Content-Transfer-Encoding: %s" % encoding)
    if encoding == "base64":
        body = wrap(base64.b64encode(data).decode("ascii"), rng.choice([76, 76, 72, 64]))
    else:
        body = quopri.encodestring(data.replace(b"\r\n", b"\n")).decode("ascii").split("\n")
        if body and body[-1] == "":
            body.pop()
    return header, body


def inline_image(rng, number):
    data = rng.randbytes(log_uniform(rng, 1024, 30 * 1024))
    cid = "img%d.%d@%s" % (number, rng.randrange(100000), rng.choice(DOMAINS))
    header = ["Content-Type: image/png", "Content-Transfer-Encoding: base64", "Content-ID: <%s>" % cid]
    return header, wrap(base64.b64encode(data).decode("ascii")), cid


class Boundaries:
    def __init__(self, rng):
        self.rng = rng

    def make(self):
        style = self.rng.randrange(3)
        token = "%016x" % self.rng.getrandbits(64)
        if style == 0:
            return "----=_NextPart_000_%s" % token
        if style == 1:
            return "=_%s" % token
        return "b1_%s" % token


def multipart(subtype, boundary, parts, preamble=True):
    """Header and body lines of a multipart built from (header, body) pairs."""
    header = ["Content-Type: multipart/%s;" % subtype, ' boundary="%s"' % boundary]
    body = ["This is a multi-part message in MIME format.", ""] if preamble else []
    for part_header, part_body in parts:
        body.append("--" + boundary)
        body.extend(part_header)
        body.append("")
        body.extend(part_body)
    body.append("--" + boundary + "--")
    body.append("")
    return header, body


def received_lines(rng, count):
    lines = []
    for _ in range(count):
        host = "mx%d.%s" % (rng.randrange(10), rng.choice(DOMAINS))
        lines.append("Received: from %s (%s [192.0.2.%d])" % (host, host, rng.randrange(256)))
        lines.append("\tby mail.%s (Postfix) with ESMTPS id %X" % (rng.choice(DOMAINS), rng.getrandbits(40)))
        lines.append("\tfor <user@%s>; %s" % (rng.choice(DOMAINS), mail_date(rng)))
    return lines


def long_headers(rng):
    lines = []
    if rng.random() < 0.4:
        signature = base64.b64encode(rng.randbytes(256)).decode("ascii")
        lines.append("DKIM-Signature: v=1; a=rsa-sha256; c=relaxed/relaxed; d=%s; s=selector1;" % rng.choice(DOMAINS))
        lines.append("\th=From:To:Subject:Date:Message-ID:MIME-Version:Content-Type;")
        lines.append("\tbh=%s;" % base64.b64encode(rng.randbytes(32)).decode("ascii"))
        lines.extend("\t" + piece for piece in wrap("b=" + signature, 70))
    if rng.random() < 0.3:
        ids = ["<%x.%d@%s>" % (rng.getrandbits(48), rng.randrange(1000), rng.choice(DOMAINS))
               for _ in range(rng.randint(3, 25))]
        lines.extend(fold("References", " ".join(ids)))
    if rng.random() < 0.2:
        lines.append("X-Long-Unfolded: " + "x" * rng.randint(200, 2000))
    if rng.random() < 0.3:
        lines.append("Authentication-Results: mx.%s; spf=pass smtp.mailfrom=%s; dkim=pass header.d=%s"
                     % (rng.choice(DOMAINS), rng.choice(DOMAINS), rng.choice(DOMAINS)))
    return lines


def real_headers(rng):
    """The header of a list mail that crossed many relays: what makes a real header long."""
    lines = received_lines(rng, rng.randint(20, 30))
    domain = rng.choice(DOMAINS)
    for instance in range(1, rng.randint(2, 4)):
        seal = base64.b64encode(rng.randbytes(256)).decode("ascii")
        lines.append("ARC-Seal: i=%d; a=rsa-sha256; t=%d; cv=pass; d=%s; s=arc-2024;"
                     % (instance, 1700000000 + rng.randrange(10 ** 7), domain))
        lines.extend("\t" + piece for piece in wrap("b=" + seal, 70))
        signature = base64.b64encode(rng.randbytes(256)).decode("ascii")
        lines.append("ARC-Message-Signature: i=%d; a=rsa-sha256; c=relaxed/relaxed; d=%s; s=arc-2024;" % (instance, domain))
        lines.append("\th=to:subject:message-id:date:from:list-id:list-unsubscribe:mime-version;")
        lines.append("\tbh=%s;" % base64.b64encode(rng.randbytes(32)).decode("ascii"))
        lines.extend("\t" + piece for piece in wrap("b=" + signature, 70))
        lines.append("ARC-Authentication-Results: i=%d; mx.%s; dkim=pass header.i=@%s; spf=pass; dmarc=pass"
                     % (instance, domain, rng.choice(DOMAINS)))
    for selector in ("s1", "s2")[:rng.randint(1, 2)]:
        signature = base64.b64encode(rng.randbytes(256)).decode("ascii")
        lines.append("DKIM-Signature: v=1; a=rsa-sha256; c=relaxed/relaxed; d=%s; s=%s;" % (rng.choice(DOMAINS), selector))
        lines.append("\th=From:To:Subject:Date:Message-ID:List-Id:List-Unsubscribe:References:In-Reply-To;")
        lines.append("\tbh=%s;" % base64.b64encode(rng.randbytes(32)).decode("ascii"))
        lines.extend("\t" + piece for piece in wrap("b=" + signature, 70))
    ids = ["<%x.%d@%s>" % (rng.getrandbits(64), rng.randrange(10 ** 6), rng.choice(DOMAINS))
           for _ in range(rng.randint(20, 60))]
    lines.extend(fold("References", " ".join(ids)))
    lines.append("In-Reply-To: " + ids[-1])
    name = rng.choice(["dev", "users", "announce", "kaihatsu", "info"])
    lines.append("List-Id: %s <%s.lists.%s>" % (encode_words(rng, "開発者メーリングリスト", "UTF-8"), name, domain))
    lines.append("List-Unsubscribe: <mailto:%s-leave@lists.%s>, <https://lists.%s/unsubscribe/%s>" % (name, domain, domain, name))
    lines.append("List-Unsubscribe-Post: List-Unsubscribe=One-Click")
    for field in ("Archive", "Help", "Post", "Subscribe"):
        lines.append("List-%s: <https://lists.%s/%s/%s>" % (field, domain, field.lower(), name))
    lines.append("Precedence: list")
    topic = "".join(rng.choice(WORDS_JA) for _ in range(rng.randint(6, 14)))
    lines.extend(fold("Thread-Topic", encode_words(rng, topic, rng.choice(["UTF-8", "ISO-2022-JP"]))))
    return lines


def forwarded_message(rng, number):
    language, charset, encoding = pick_text(rng)
    header, body = text_part(rng, "plain", charset, encoding, text_body(rng, language, rng.randint(200, 3000)))
    inner = ["From: " + address(rng, language == "ja"), "To: " + address(rng, language == "ja"),
             "Subject: " + subject(rng, language == "ja"), "Date: " + mail_date(rng),
             "Message-ID: <fwd%d.%x@%s>" % (number, rng.getrandbits(32), rng.choice(DOMAINS)),
             "MIME-Version: 1.0"] + header + [""] + body
    return ["Content-Type: message/rfc822", "Content-Disposition: attachment"], inner


def make_mail(rng, number, real_rng=None, real_fraction=0.0):
    japanese = rng.random() < 0.75
    lines = real_headers(real_rng) if real_rng and real_rng.random() < real_fraction else []
    if rng.random() < 0.7:
        lines.extend(received_lines(rng, rng.randint(1, 4)))
    lines.append("Return-Path: <bounce%d@%s>" % (number, rng.choice(DOMAINS)))
    lines.append("Date: " + mail_date(rng))
    lines.extend(fold("From", address(rng, japanese)))
    lines.extend(fold("To", ", ".join(address(rng, japanese) for _ in range(rng.choice([1, 1, 1, 2, 3, 8])))))
    if rng.random() < 0.3:
        lines.extend(fold("Cc", ", ".join(address(rng, japanese) for _ in range(rng.randint(1, 6)))))
    if rng.random() < 0.1:
        lines.append("Reply-To: " + address(rng, japanese))
    lines.extend(fold("Subject", subject(rng, japanese)))
    lines.append("Message-ID: <%x.%d@%s>" % (rng.getrandbits(64), number, rng.choice(DOMAINS)))
    if rng.random() < 0.7:
        lines.append("X-Mailer: " + rng.choice(MAILERS))
    if rng.random() < 0.1:
        lines.append("X-Priority: %d" % rng.choice([1, 3, 5]))
    lines.extend(long_headers(rng))
    lines.append("MIME-Version: 1.0")

    language, charset, encoding = pick_text(rng)
    if not japanese and language == "ja":
        language, charset, encoding = "en", "us-ascii", "7bit"
    size = log_uniform(rng, 150, 30000)
    text = text_body(rng, language, size)
    html_charset = "utf-8" if charset in ("us-ascii", "iso-2022-jp") and rng.random() < 0.5 else charset
    html_encoding = "quoted-printable" if html_charset == "utf-8" else encoding
    if html_charset == "iso-2022-jp":
        html_encoding = "7bit"

    roll = rng.random()
    if roll < 0.3:
        structure = "plain"
    elif roll < 0.5:
        structure = "alternative"
    elif roll < 0.55:
        structure = "html"
    elif roll < 0.6:
        structure = "related"
    else:
        structure = "mixed"
    attachments = rng.choices([0, 1, 2, 3], weights=[35, 40, 15, 10])[0] if structure == "mixed" else 0

    boundaries = Boundaries(rng)
    if structure == "plain":
        header, body = text_part(rng, "plain", charset, encoding, text)
    elif structure == "html":
        header, body = text_part(rng, "html", html_charset, html_encoding, html_of(text))
    else:
        plain = text_part(rng, "plain", charset, encoding, text)
        html = text_part(rng, "html", html_charset, html_encoding, html_of(text))
        if structure == "related":
            images = [inline_image(rng, n) for n in range(rng.randint(1, 2))]
            page = html_of(text).replace("</div>", "".join('<img src="cid:%s">' % cid for _, _, cid in images)
                                         + "</div>")
            html = text_part(rng, "html", html_charset, html_encoding, page)
            related = multipart("related", boundaries.make(), [html] + [(h, b) for h, b, _ in images], False)
            header, body = multipart("alternative", boundaries.make(), [plain, related])
        else:
            alternative = multipart("alternative", boundaries.make(), [plain, html], False)
            if structure == "alternative":
                header, body = alternative
            else:
                first = alternative if rng.random() < 0.5 else plain
                parts = [first] + [attachment_part(rng, n) for n in range(attachments)]
                if rng.random() < 0.03:
                    parts.append(forwarded_message(rng, number))
                header, body = multipart("mixed", boundaries.make(), parts)
    lines.extend(header)
    lines.append("")
    lines.extend(body)
    end = "\n" if rng.random() < 0.1 else "\r\n"
    return (end.join(lines) + end).encode("latin-1")


ACCENTED_NAMES = ["Éloïse Dupré 🌸", "Jürgen Müller", "Zoë Ångström ✈️", "François Lefèvre",
                  "Søren Kierkegård 📚", "Ana Peña 😀", "Łukasz Żółć", "Chloé 🎉 Béranger"]


def with_accented_sender(rng, data):
    """The mail with its From line (and the lines folded under it) replaced."""
    end = data.find(b"\n\n")
    crlf = data.find(b"\r\n\r\n")
    if crlf >= 0 and (end < 0 or crlf < end):
        end = crlf
    lines = data[:end].split(b"\n")
    sender = ("From: %s <%s%d@%s>" % (b_word("UTF-8", rng.choice(ACCENTED_NAMES)), rng.choice(["eloise", "jm", "ana"]),
                                      rng.randrange(1000), rng.choice(DOMAINS))).encode("ascii")
    out, skipping = [], False
    for line in lines:
        if line.startswith(b"From: "):
            out.append(sender + (b"\r" if line.endswith(b"\r") else b""))
            skipping = True
        elif skipping and line[:1] in (b" ", b"\t"):
            continue
        else:
            skipping = False
            out.append(line)
    return b"\n".join(out) + data[end:]


def main():
    parser = argparse.ArgumentParser(description="Writes varied mails for the parser benchmark.")
    parser.add_argument("folder")
    parser.add_argument("--count", type=int, default=5000)
    parser.add_argument("--seed", type=int, default=20240611)
    parser.add_argument("--real-headers", type=float, default=0.0, metavar="FRACTION",
                        help="this fraction of the mails gets the header of a real list mail")
    parser.add_argument("--accented-names", type=float, default=0.0, metavar="FRACTION",
                        help="this fraction of the mails gets a sender named with accents and emoji")
    args = parser.parse_args()
    os.makedirs(args.folder, exist_ok=True)
    rng = random.Random(args.seed)
    # Its own generator, so the other mails stay byte for byte what they were without the flag.
    real_rng = random.Random(args.seed + 1) if args.real_headers > 0 else None
    accent_rng = random.Random(args.seed + 2) if args.accented_names > 0 else None
    total = 0
    for number in range(1, args.count + 1):
        data = make_mail(rng, number, real_rng, args.real_headers)
        if accent_rng and accent_rng.random() < args.accented_names:
            data = with_accented_sender(accent_rng, data)
        total += len(data)
        with open(os.path.join(args.folder, "%05d.eml" % number), "wb") as out:
            out.write(data)
    print("%d mails, %d bytes in %s" % (args.count, total, args.folder), file=sys.stderr)


if __name__ == "__main__":
    main()
