# A counting SMTP sink for the send benchmarks: one thread per connection, each mail's DATA read up
# to CR LF "." CR LF in blocks of 256 KB; each connection adds one line "MAILS BYTES" to the count
# file (argv[2]) when it ends, and the port goes into the port file (argv[1]).
import socketserver, sys, threading

lock = threading.Lock()
counts_file = sys.argv[2]

class Session(socketserver.BaseRequestHandler):
    def handle(self):
        sock = self.request
        sock.sendall(b"220 sink ESMTP\r\n")
        buffer = b""
        mails = size = 0
        while True:
            while b"\r\n" not in buffer:
                block = sock.recv(65536)
                if not block:
                    return self.done(mails, size)
                buffer += block
            line, buffer = buffer.split(b"\r\n", 1)
            verb = line[:4].upper()
            if verb == b"EHLO":
                sock.sendall(b"250-sink\r\n250-8BITMIME\r\n250 SIZE 1000000000\r\n")
            elif verb == b"DATA":
                sock.sendall(b"354 go ahead\r\n")
                data = bytearray(buffer)
                start = 0
                while True:
                    if data.startswith(b".\r\n"):  # an empty mail
                        length, rest = 0, data[3:]
                        break
                    end = data.find(b"\r\n.\r\n", start)
                    if end >= 0:
                        length, rest = end + 2, data[end + 5:]
                        break
                    start = max(0, len(data) - 4)
                    block = sock.recv(262144)
                    if not block:
                        return self.done(mails, size)
                    data += block
                buffer = bytes(rest)
                mails += 1
                size += length
                sock.sendall(b"250 2.0.0 kept\r\n")
            elif verb == b"QUIT":
                sock.sendall(b"221 bye\r\n")
                return self.done(mails, size)
            else:  # HELO, MAIL, RCPT, RSET, NOOP
                sock.sendall(b"250 OK\r\n")

    def done(self, mails, size):
        with lock, open(counts_file, "a") as f:
            f.write("%d %d\n" % (mails, size))

class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True

with Server(("127.0.0.1", 0), Session) as server:
    with open(sys.argv[1], "w") as f:
        f.write(str(server.server_address[1]))
    server.serve_forever()
