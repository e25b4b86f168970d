"""A proxy for the tests that only notes who came: listens on 127.0.0.1 at a
free port, prints the port on its first line, appends the first line each
connection sends (an HTTP request, a CONNECT, a SOCKS greeting) to the log
file, refuses it and closes. A program that goes straight to its servers
leaves the log empty.

Usage: logging_proxy.py LOGFILE
"""
import socketserver
import sys


class Noting(socketserver.BaseRequestHandler):
    def handle(self):
        self.request.settimeout(5)
        try:
            first = self.request.recv(512).split(b"\n")[0]
        except OSError:
            first = b""
        with open(sys.argv[1], "ab") as log:
            log.write(first.rstrip(b"\r") + b"\n")
        try:
            self.request.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
        except OSError:
            pass


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", 0), Noting)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
