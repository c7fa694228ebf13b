#pragma once
// The platform's application services: where the app keeps its data, which platform it runs on,
// and the few system actions the game asks for. Everything is settable so tests can steer it.
#include <string>
#include <vector>

namespace police {

enum class RunningPlatform { Android, IPhone, WindowsEditor, Other };
enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };
enum class ScreenOrientation {
  Portrait,
  PortraitUpsideDown,
  LandscapeLeft,
  LandscapeRight,
  AutoRotation
};

inline constexpr int kSleepNever = -1;
inline constexpr int kSleepSystemSetting = -2;

class Application {
 public:
  explicit Application(std::string dataDirectory) : data_directory_(std::move(dataDirectory)) {}

  const std::string& DataDirectory() const { return data_directory_; }

  RunningPlatform Platform() const { return platform_; }
  void Platform(RunningPlatform p) { platform_ = p; }
  bool IsMobilePlatform() const {
    return platform_ == RunningPlatform::Android || platform_ == RunningPlatform::IPhone;
  }

  const std::string& PackageId() const { return package_id_; }
  void PackageId(std::string id) { package_id_ = std::move(id); }

  NetworkReachability Reachability() const { return reachability_; }
  void Reachability(NetworkReachability r) { reachability_ = r; }

  ScreenOrientation Orientation() const { return orientation_; }
  void Orientation(ScreenOrientation o) { orientation_ = o; }

  float DotsPerInch() const { return dpi_; }
  void DotsPerInch(float dpi) { dpi_ = dpi; }

  int SleepTimeout() const { return sleep_timeout_; }
  void SleepTimeout(int t) { sleep_timeout_ = t; }

  // Opening a URL is recorded; the program prints what was opened.
  void OpenUrl(std::string url) { opened_urls_.push_back(std::move(url)); }
  const std::vector<std::string>& OpenedUrls() const { return opened_urls_; }

  void Quit() { quit_requested_ = true; }
  bool QuitRequested() const { return quit_requested_; }

 private:
  std::string data_directory_;
  RunningPlatform platform_ = RunningPlatform::Android;
  std::string package_id_ = "com.police.drivinggame";
  NetworkReachability reachability_ = NetworkReachability::ViaLocalArea;
  ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
  float dpi_ = 320.0f;
  int sleep_timeout_ = kSleepSystemSetting;
  std::vector<std::string> opened_urls_;
  bool quit_requested_ = false;
};

}  // namespace police
