#!/usr/bin/python3
"""An FTP server on loopback for one test: serves ROOT to USER with the
password read from standard input, on a free port it prints first. With a
third argument, a PEM file holding the server's key and certificate, the
server offers AUTH TLS and refuses every login that is not protected by
it."""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    root, user = sys.argv[1], sys.argv[2]
    password = sys.stdin.readline().rstrip("\n")
    authorizer = DummyAuthorizer()
    authorizer.add_user(user, password, root, perm="elr")
    if len(sys.argv) > 3:
        from pyftpdlib.handlers import TLS_FTPHandler

        class ControlOnlyTLSHandler(TLS_FTPHandler):
            """TLS on the control connection only: pyftpdlib's protected
            data connections break when libcurl resumes the control
            connection's session on them, so this server refuses PROT P
            and the files travel in the clear after a protected login."""

            def ftp_PROT(self, line):
                if line.upper() == "P":
                    self.respond("536 PROT P is not offered.")
                    return
                TLS_FTPHandler.ftp_PROT(self, line)

        handler = ControlOnlyTLSHandler
        handler.certfile = sys.argv[3]
        handler.tls_control_required = True
        handler.tls_data_required = False
    else:
        handler = FTPHandler
    handler.authorizer = authorizer
    handler.passive_ports = None
    handler.auth_failed_timeout = 0
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    # Quiet: the server logs nothing, the password least of all.
    # (serve_forever sets up its own logging unless the logger has a handler)
    import logging
    logging.getLogger("pyftpdlib").addHandler(logging.NullHandler())
    logging.getLogger("pyftpdlib").setLevel(logging.CRITICAL)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
