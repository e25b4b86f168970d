"""A real FTP server for the transfer tests, on 127.0.0.1 at a free port.

Prints the port on its first line once it listens. Options:
  --root DIR       the account's home folder
  --user U --password P
  --cert FILE      PEM with key and certificate: explicit FTPS (else plain FTP)
  --cut N          every data connection is cut after N bytes
  --rate N         data moves at about N bytes a second
  --trickle N,S    the server sends N bytes of data, then nothing for S seconds, and so on
  --log FILE       each file sent is noted there: "sent NAME" whole, "cut NAME" ended early
  --reversed       name listings come in reverse order (last name first)
"""
import argparse
import os
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer


class CutMixin:
    cut_after = None
    rate = None
    trickle = None
    _moved = 0
    _waking = None

    def _throttle(self, size):
        # The server serves one client in the tests, so it may simply wait.
        if self.rate and size:
            time.sleep(size / self.rate)

    def _cut_reached(self, size):
        if self.cut_after is None:
            return size
        left = self.cut_after - self._moved
        if left <= 0:
            self.close()
            return 0
        return min(size, left)

    def _pause(self, seconds):
        # Off the loop while it waits, so the server goes on serving the
        # control connection and does not spin.
        def wake():
            self._waking = None
            self.add_channel(events=self.ioloop.WRITE)

        self.del_channel()
        self._waking = self.ioloop.call_later(seconds, wake, _errback=self.handle_error)

    def send(self, data):
        n = self._cut_reached(len(data))
        if n == 0:
            return 0
        # Only a file trickles: listings come whole.
        trickling = self.trickle and self.file_obj is not None
        if trickling:
            n = min(n, self.trickle[0])
        sent = super().send(data[:n])
        self._moved += sent or 0
        self._throttle(sent or 0)
        if trickling and sent:
            self._pause(self.trickle[1])
        return sent

    def close(self):
        if self._waking is not None and not self._waking.cancelled:
            self._waking.cancel()
        super().close()

    def recv(self, size):
        data = super().recv(size)
        self._throttle(len(data))
        if self.cut_after is not None:
            self._moved += len(data)
            if self._moved > self.cut_after:
                self.close()
                return b""
        return data


class PlainDTP(CutMixin, DTPHandler):
    pass


class SecureDTP(CutMixin, TLS_DTPHandler):
    # Debian 12's pyftpdlib closes a data connection whose TLS handshake is
    # still under way because no transfer is set up yet; keep it open.
    def readable(self):
        if self._ssl_accepting and not self.receive and not self._initialized:
            return True
        return super().readable()


def noting_sent_files(handler, log, root):
    def note(event, file):
        with open(log, "a") as out:
            out.write("%s %s\n" % (event, os.path.relpath(file, root)))

    class Noting(handler):
        def on_file_sent(self, file):
            note("sent", file)

        def on_incomplete_file_sent(self, file):
            note("cut", file)

    return Noting


def reversing_listings(handler):
    # pyftpdlib sorts a name listing; other servers list in any order.
    class Reversing(handler):
        def push_dtp_data(self, data, isproducer=False, file=None, cmd=None):
            if cmd == "NLST":
                names = data.split(b"\r\n")[:-1]
                data = b"".join(name + b"\r\n" for name in reversed(names))
            super().push_dtp_data(data, isproducer, file, cmd)

    return Reversing


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--cut", type=int)
    parser.add_argument("--rate", type=int)
    parser.add_argument("--trickle")
    parser.add_argument("--log")
    parser.add_argument("--reversed", action="store_true")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    if args.cert:
        handler = TLS_FTPHandler
        handler.certfile = args.cert
        handler.tls_control_required = True
        handler.tls_data_required = True
        handler.dtp_handler = SecureDTP
    else:
        handler = FTPHandler
        handler.dtp_handler = PlainDTP
    handler.dtp_handler.cut_after = args.cut
    handler.dtp_handler.rate = args.rate
    if args.trickle:
        size, seconds = args.trickle.split(",")
        handler.dtp_handler.trickle = (int(size), float(seconds))
    if args.log:
        handler = noting_sent_files(handler, args.log, args.root)
    if args.reversed:
        handler = reversing_listings(handler)
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0.05
    handler.use_sendfile = False
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.address[1], flush=True)
    sys.stdout.flush()
    server.serve_forever(timeout=0.2)


if __name__ == "__main__":
    main()
