# A private dovecot POP3 server on loopback for the receive benchmarks. Sourced by
# bench/receive.sh; needs root and the Debian packages dovecot-core and dovecot-pop3d.
#
#   dovecot_bench_init ROOT              prepares ROOT (configuration, folders) and picks a port
#   dovecot_bench_add_user ROOT USER PASSWORD SOURCE COUNT
#                                        a user whose Maildir holds the first COUNT mails of the
#                                        folder SOURCE, every line end made CR LF (a Maildir filled
#                                        so before is kept as it is)
#   dovecot_bench_start ROOT             starts the server; waits until it accepts connections
#   dovecot_bench_stop ROOT              stops it
#   dovecot_bench_port ROOT              the plain POP3 port
#
# Plain POP3 only, plain passwords in a passwd-file, the mails owned by nobody:nogroup, as the
# integration tests run it. The server keeps no flags of its own ("pop3_no_flag_updates"), so every
# session, of every client, meets the very same mailbox.

# A port nothing listens on now.
dovecot_bench_free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

dovecot_bench_port() {
    cat "$1/port"
}

dovecot_bench_init() {
    local root=$1 port
    mkdir -p "$root/run" "$root/state" "$root/mail" "$root/home"
    chmod 755 "$root"
    : >"$root/passwd"
    port=$(dovecot_bench_free_port)
    echo "$port" >"$root/port"
    cat >"$root/dovecot.conf" <<EOF
base_dir = $root/run
state_dir = $root/state
log_path = $root/dovecot.log
protocols = pop3
listen = 127.0.0.1
ssl = no
default_internal_user = nobody
default_internal_group = nogroup
default_login_user = nobody
disable_plaintext_auth = no
auth_mechanisms = plain
mail_location = maildir:$root/mail/%u
first_valid_uid = 1
pop3_uidl_format = %08Xu%08Xv
pop3_no_flag_updates = yes
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%u $root/passwd
}
userdb {
  driver = static
  args = uid=nobody gid=nogroup home=$root/home/%u
}
service pop3-login {
  chroot =
  inet_listener pop3 {
    port = $port
  }
}
service anvil {
  chroot =
}
EOF
}

dovecot_bench_add_user() {
    local root=$1 user=$2 password=$3 source=$4 count=$5
    echo "$user:{PLAIN}$password" >>"$root/passwd"
    [ -f "$root/mail/$user/filled-$count" ] && return 0
    rm -rf "$root/mail/$user"
    python3 - "$source" "$root/mail/$user" "$count" <<'EOF'
import os, re, sys
source, maildir, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
for folder in ("cur", "new", "tmp"):
    os.makedirs(os.path.join(maildir, folder), exist_ok=True)
names = sorted(os.listdir(source))[:count]
if len(names) < count:
    sys.exit("only %d mails in %s" % (len(names), source))
for n, name in enumerate(names):
    with open(os.path.join(source, name), "rb") as f:
        data = re.sub(rb"(?<!\r)\n", b"\r\n", f.read())
    # Sizes in the name spare the server a look at the file; ":2," marks it seen by no one.
    target = "%d.M%dP1.bench,S=%d,W=%d:2," % (1700000000 + n, n, len(data), len(data))
    with open(os.path.join(maildir, "cur", target), "wb") as f:
        f.write(data)
EOF
    : >"$root/mail/$user/filled-$count"
    mkdir -p "$root/home/$user"
    chown -R nobody:nogroup "$root/mail/$user" "$root/home/$user"
}

dovecot_bench_start() {
    local root=$1 port
    port=$(dovecot_bench_port "$root")
    /usr/sbin/dovecot -c "$root/dovecot.conf"
    for _ in $(seq 1 100); do
        if python3 -c 'import socket, sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1)' \
            "$port" 2>/dev/null; then
            return 0
        fi
        sleep 0.05
    done
    echo "dovecot did not start; its log:" >&2
    cat "$root/dovecot.log" >&2 || true
    return 1
}

dovecot_bench_stop() {
    /usr/sbin/dovecot -c "$1/dovecot.conf" stop >/dev/null 2>&1 || true
}
