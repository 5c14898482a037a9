// An FTP server on loopback for the tests: Debian's pyftpdlib serving one
// folder to one user, on a free port it picks itself (so tests run in
// parallel); plain FTP, or with a key and certificate file FTP that only
// works over TLS. The password travels on the server's standard input, never on
// its command line.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

class FtpTestServer {
 public:
  FtpTestServer() = default;
  FtpTestServer(const FtpTestServer&) = delete;
  FtpTestServer& operator=(const FtpTestServer&) = delete;
  ~FtpTestServer() { Stop(); }

  // Serves the folder; false when the server did not start.
  bool Start(const std::string& folder, const char* user, const char* password, const std::string& tlsPem = "") {
    int in[2], out[2];
    if (pipe(in) != 0) return false;
    if (pipe(out) != 0) {
      close(in[0]);
      close(in[1]);
      return false;
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      if (tlsPem.empty())
        execl("/usr/bin/python3", "python3", DV_FTP_SERVER_SCRIPT, folder.c_str(), user, nullptr);
      else
        execl("/usr/bin/python3", "python3", DV_FTP_SERVER_SCRIPT, folder.c_str(), user, tlsPem.c_str(), nullptr);
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    const std::string line = std::string(password) + "\n";
    bool ok = pid_ > 0 && write(in[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
    close(in[1]);
    FILE* f = fdopen(out[0], "r");
    ok = ok && f && std::fscanf(f, "%d", &port_) == 1;
    if (f) std::fclose(f);
    return ok;
  }

  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  int Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};
