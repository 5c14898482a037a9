// Another program that holds one of the shared databases: an in-use marker
// file of the preferences folder, kept open under an advisory lock by this
// process for as long as the object lives, as a second running instance
// keeps its own. And the check that plughost refuses edits while it does.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/PlugHostRun.h"

class HeldMarker {
 public:
  // name: the marker name of the database ("PDFProfileDB", "ActionDB").
  HeldMarker(const std::string& preferencesFolder, const std::string& name)
      : path_(preferencesFolder + "/" + name + "_900_Active.tmp") {
    fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    locked_ = fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0;
  }
  ~HeldMarker() { Release(); }
  HeldMarker(const HeldMarker&) = delete;
  HeldMarker& operator=(const HeldMarker&) = delete;

  bool Locked() const { return locked_; }
  // The other program ends: its marker goes.
  void Release() {
    if (fd_ < 0) return;
    close(fd_);
    fd_ = -1;
    locked_ = false;
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool locked_ = false;
};

// Runs each command ("profiles duplicate 0"); each must fail with the reason.
inline void ExpectRefused(const std::vector<std::vector<std::string>>& commands, const std::string& reason) {
  for (const std::vector<std::string>& command : commands) {
    PlugHostResult r = RunPlugHost(command);
    EXPECT_EQ(r.exitCode, 1) << command[1] << r.out << r.err;
    EXPECT_NE(r.err.find("plughost: " + command[0] + " " + command[1] + ": " + reason), std::string::npos) << r.err;
  }
}
