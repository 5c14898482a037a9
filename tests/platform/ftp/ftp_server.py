#!/usr/bin/python3
"""A plain FTP server on loopback for one test: serves ROOT to USER with the
password read from standard input, on a free port it prints first."""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user = sys.argv[1], sys.argv[2]
    password = sys.stdin.readline().rstrip("\n")
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.passive_ports = None
    handler.auth_failed_timeout = 0
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    # Quiet: the server logs nothing, the password least of all.
    import logging
    logging.getLogger("pyftpdlib").setLevel(logging.CRITICAL)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
