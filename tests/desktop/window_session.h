#pragma once
// The real program's window on a virtual display: the environment it inherits set and put back,
// its runs in a folder of their own, and the picture its --screenshot wrote read back.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/game_window.h"
#include "tests/app/program_runner.h"
#include "tests/desktop/software_screen.h"
#include "tests/desktop/virtual_display.h"

namespace police::testing {

// Sets variables of the environment the program inherits, and puts the old values back.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  void Set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) Set(name.c_str(), value ? value->c_str() : nullptr);
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// A picture read back from a PNG, three bytes a pixel.
class Picture {
 public:
  explicit Picture(const std::string& path)
      : pixels_(stbi_load(path.c_str(), &width_, &height_, &channels_, 3), stbi_image_free) {}
  explicit operator bool() const { return pixels_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  SDL_Color At(int x, int y) const {
    const unsigned char* p = pixels_.get() + (static_cast<std::size_t>(y) * width_ + x) * 3;
    return SDL_Color{p[0], p[1], p[2], 255};
  }

 private:
  int width_ = 0, height_ = 0, channels_ = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels_;
};

class WindowSession : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(folder_);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
      env_.Set(name, nullptr);
    // Under the sanitizers: the X and desktop-bus libraries SDL loads keep a few allocations
    // to the process's end, which are theirs to keep. Memory errors are still caught.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string options = sanitizer && *sanitizer ? std::string(sanitizer) + ":" : "";
    env_.Set("ASAN_OPTIONS", (options + "detect_leaks=0").c_str());
  }
  void TearDown() override { RemoveTestTree(folder_); }

  // Starts a virtual display for the program; false (and the test skipped) without Xvfb.
  bool OnVirtualDisplay(int width = GameWindow::kWidth, int height = GameWindow::kHeight) {
    const std::string server = VirtualDisplay::Find();
    if (server.empty()) return false;
    display_ = std::make_unique<VirtualDisplay>(server, width, height);
    if (display_->Name().empty()) return false;
    env_.Set("DISPLAY", display_->Name().c_str());
    env_.Set("SDL_VIDEODRIVER", "x11");
    return true;
  }

  ProgramRun Run(const std::vector<std::string>& args) { return runner_.Run(args); }
  ProgramRun Window(std::vector<std::string> args) {
    args.insert(args.begin(), {"window", "--data-dir", Data()});
    return runner_.Run(args);
  }
  std::string Data() const { return (folder_ / "data").string(); }

  const std::filesystem::path folder_ =
      std::filesystem::temp_directory_path() /
      ("police-window-" + std::to_string(::getpid()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  ScopedEnvironment env_;
  std::unique_ptr<VirtualDisplay> display_;
  ProgramRunner runner_{folder_ / "runs"};
};

}  // namespace police::testing
