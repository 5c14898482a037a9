// Runs a command line (an independent tool such as pdftotext or qpdf) and
// answers what it wrote on standard output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

// The exit status is stored when asked for; -1 when the command did not run.
inline std::string ToolOutput(const std::string& command, int* exitStatus = nullptr) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (exitStatus) *exitStatus = -1;
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = pclose(pipe);
  if (exitStatus) *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

// Runs a program found on the PATH with these arguments (argv[0] its name)
// without a shell between, standard input from /dev/null, and answers what
// it wrote on standard output; with `errorsToo`, standard error goes into
// the same pipe, else to /dev/null. For tools run many times: a shell for
// each costs as much as a small tool's own work.
inline std::string ProgramOutput(const std::vector<std::string>& argv, int* exitStatus = nullptr,
                                 bool errorsToo = false) {
  std::string out;
  if (exitStatus) *exitStatus = -1;
  int fds[2];
  if (argv.empty() || pipe2(fds, O_CLOEXEC) != 0) return out;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  if (errorsToo) posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  else posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned == 0) {
    char buffer[65536];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
      if (n > 0) out.append(buffer, static_cast<size_t>(n));
      else if (errno != EINTR) break;
    }
  }
  close(fds[0]);
  if (spawned != 0) return out;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal answers as a shell tells it: 128 and the signal.
  if (exitStatus) *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return out;
}

// The whole content of a file; empty when it cannot be read.
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  // Read whole by its size: a character at a time costs more than the
  // many files of the larger tests can bear. A stream without a size is
  // read to its end.
  const std::streamoff size = in.tellg();
  if (size < 0) {
    in.clear();
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}
