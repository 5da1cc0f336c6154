#!/bin/sh
# Makes S/MIME test mails with the openssl command in DIR: a CA, a signer (alice) it issued, a
# recipient key (bob, a PKCS#12 file with the password "secret"), a self-issued signer nobody
# trusts (mallory, with alice's address), and mails stored with CR LF line ends as a receive
# stores them:
#   opaque.eml detached.eml encrypted.eml signed-encrypted.eml altered.eml untrusted.eml
#   other-from.eml, and content.txt, the entity signed or encrypted; html-attached.eml, an opaque
#   signed mail whose content is an HTML text with an attachment (agenda.txt).
# DIR/data/Certs holds what the program is given: bob.p12 and ca.pem.
set -eu
dir=$1
mkdir -p "$dir/data/Certs"
cd "$dir"
subj() { printf '/CN=%s/emailAddress=%s' "$1" "$2"; }
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 30 -subj "/CN=Test CA" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
printf 'basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=emailProtection\nsubjectAltName=email:copy\n' > leaf.ext
for who in alice bob; do
    openssl req -newkey rsa:2048 -nodes -keyout $who.key -out $who.csr -subj "$(subj $who $who@example.com)" 2>/dev/null
    openssl x509 -req -in $who.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out $who.pem -days 30 \
        -extfile leaf.ext 2>/dev/null
done
openssl req -x509 -newkey rsa:2048 -nodes -keyout mallory.key -out mallory.pem -days 30 \
    -subj "$(subj mallory alice@example.com)" -addext extendedKeyUsage=emailProtection \
    -addext subjectAltName=email:alice@example.com 2>/dev/null
openssl pkcs12 -export -inkey bob.key -in bob.pem -certfile ca.pem -passout pass:secret -out data/Certs/bob.p12
cp ca.pem data/Certs/ca.pem

printf 'Content-Type: text/plain; charset=us-ascii\r\n\r\nHello Bob,\r\nthe meeting is at ten.\r\n' > content.txt
crlf() { perl -pe 's/(?<!\r)\n/\r\n/g' "$1" > "$2"; }
head_args="-to bob@example.com -subject Meeting"
openssl cms -sign -nodetach -in content.txt -signer alice.pem -inkey alice.key -from alice@example.com $head_args -out opaque.lf
openssl cms -sign -in content.txt -signer alice.pem -inkey alice.key -from alice@example.com $head_args -out detached.lf
openssl cms -encrypt -aes256 -in content.txt -from alice@example.com $head_args -out encrypted.lf bob.pem
openssl cms -sign -in content.txt -signer alice.pem -inkey alice.key -out inner.lf
crlf inner.lf inner.eml
openssl cms -encrypt -aes256 -in inner.eml -from alice@example.com $head_args -out signed-encrypted.lf bob.pem
openssl cms -sign -in content.txt -signer mallory.pem -inkey mallory.key -from alice@example.com $head_args -out untrusted.lf
openssl cms -sign -in content.txt -signer alice.pem -inkey alice.key -from carol@example.com $head_args -out other-from.lf
printf 'Content-Type: multipart/mixed; boundary="mix"\r\n\r\n--mix\r\nContent-Type: text/html; charset=us-ascii\r\n\r\n<html><body><p>the agenda is attached.</p></body></html>\r\n--mix\r\nContent-Type: application/octet-stream; name="agenda.txt"\r\nContent-Disposition: attachment; filename="agenda.txt"\r\nContent-Transfer-Encoding: base64\r\n\r\naXRlbSBvbmUK\r\n--mix--\r\n' > html-attached.txt
openssl cms -sign -nodetach -in html-attached.txt -signer alice.pem -inkey alice.key -from alice@example.com $head_args -out html-attached.lf
for name in opaque detached encrypted signed-encrypted untrusted other-from html-attached; do crlf $name.lf $name.eml; done
sed 's/ten\./eleven./' detached.eml > altered.eml
