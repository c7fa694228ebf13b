/*
 * Runs the program's shot command for each view and decodes the file it wrote, so the size is
 * checked in the picture itself as well as in the printed report. The refused arguments follow,
 * told apart by exit status.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/exit_status.h"
#include "tests/app/program_runner.h"

namespace police {
namespace {

// The shot command draws off screen, without any display, and writes the picture at the size
// asked for; bad sizes and unwritable files get their own exit statuses.
TEST(ShotCommand, WritesThePictureOfASceneWithoutADisplay) {
  // The process id keeps test runs going on at the same time out of each other's folders.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("police-shot-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) ::unsetenv(name);
  testing::ProgramRunner runner(folder / "runs");
  const std::string out = (folder / "city.png").string();
  for (const char* view : {"3d", "map"}) {
    const testing::ProgramRun run =
        runner.Run({"shot", "--scene", "04_GameplaySceneCar", "--out", out, "--view", view,
                    "--frames", "5", "--size", "320x200"});
    ASSERT_EQ(run.status, exit_status::kDone) << run.err;
    EXPECT_NE(run.out.find("320 x 200 pixels, " + std::string(view) + " view"), std::string::npos)
        << run.out;
    int w = 0, h = 0, channels = 0;
    // The 3 asks for RGB data whatever the file holds; stb_image allocates the pixels, so its own
    // function must free them.
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load(out.c_str(), &w, &h, &channels, 3), stbi_image_free);
    ASSERT_TRUE(pixels) << "no picture";
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 200);
  }
  // Most of these are malformed, but 10x10 is well formed and still refused, so a size must also
  // be large enough.
  for (const char* size : {"320", "10x10", "320x", "x200", "320x200x1", "-5x200"})
    EXPECT_EQ(
        runner.Run({"shot", "--scene", "04_GameplaySceneCar", "--out", out, "--size", size}).status,
        exit_status::kUsage)
        << size;
  EXPECT_EQ(
      runner.Run({"shot", "--scene", "04_GameplaySceneCar", "--out", out, "--view", "top"}).status,
      exit_status::kUsage);
  // The folder "no" is never created, so the picture cannot be opened for writing.
  const testing::ProgramRun unwritable = runner.Run(
      {"shot", "--scene", "04_GameplaySceneCar", "--out", (folder / "no" / "such.png").string()});
  EXPECT_EQ(unwritable.status, exit_status::kReportNotWritten);
  EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace police
