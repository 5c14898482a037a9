// Runs a command line (an independent tool such as pdftotext or qpdf) and
// answers what it wrote on standard output.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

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
