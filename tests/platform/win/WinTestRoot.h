// Each test runs with the stand-in's folders under a temporary root of its
// own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// The stand-in's folders under a temporary root of their own while it lives;
// for fixtures whose host is made before SetUp.
class ScopedWinRoot {
 public:
  ScopedWinRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dvwin-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    setenv("DV_WIN_ROOT", root_.c_str(), 1);
  }
  ScopedWinRoot(const ScopedWinRoot&) = delete;
  ScopedWinRoot& operator=(const ScopedWinRoot&) = delete;
  ~ScopedWinRoot() {
    if (root_.empty()) return;
    unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    // Read-only files and folders must not keep the root from going.
    for (auto& e : std::filesystem::recursive_directory_iterator(root_, ec))
      std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(root_, ec);
  }
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
};

class WinRootTest : public ::testing::Test {
 public:
  void SetUp() override {
    scoped_ = std::make_unique<ScopedWinRoot>();
    root_ = scoped_->Root();
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override { scoped_.reset(); }
  std::string Path(const std::string& relative) const { return root_ + "/" + relative; }
  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::unique_ptr<ScopedWinRoot> scoped_;
  std::string root_;
};

// A root whose "win" folder is the stand-in's, with a host executable in
// "Program Files/Host", as plug-ins loaded from file expect; the plug-ins'
// temporary folders are under "win/Temp/<folder>/<process id>".
class HostRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "dvhost-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("DV_WIN_ROOT", (root_ / "win").c_str(), 1);
    const std::filesystem::path exe = root_ / "win" / "Program Files" / "Host" / "Acrobat.exe";
    std::filesystem::create_directories(exe.parent_path());
    std::ofstream(exe) << "MZ";
    setenv("DV_WIN_HOST_EXE", exe.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("DV_WIN_HOST_EXE");
    unsetenv("DV_WIN_ROOT");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::filesystem::path Temporary(const char* folder) const {
    return root_ / "win" / "Temp" / folder / std::to_string(getpid());
  }

  std::filesystem::path root_;
};
