#pragma once
// What the player hears, rendered through OpenAL Soft's loopback device into memory as the
// game runs: after every frame the output follows the scene and renders that frame's share of
// samples. Measures of a stretch of it (level, energy in a band, zero crossings) read like a
// person with a meter would.
#include <cmath>
#include <cstddef>
#include <numbers>
#include <string>
#include <vector>

#include "desktop/sound_output.h"
#include "engine/content_files.h"
#include "engine/recording_log.h"
#include "engine/runner.h"

namespace police::testing {

constexpr int kHeardRate = 44100;

// A stretch of stereo sound, channel by channel.
struct Heard {
  std::vector<float> left, right;

  std::vector<float> Mono() const {
    std::vector<float> m(left.size());
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (left[i] + right[i]);
    return m;
  }
  double Seconds() const { return double(left.size()) / kHeardRate; }
};

// Root mean square in decibels of full scale; -200 for digital silence.
inline double LevelDb(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  const double rms = s.empty() ? 0 : std::sqrt(sum / double(s.size()));
  return rms > 1e-10 ? 20 * std::log10(rms) : -200;
}

// Mean power of the tones from `low` to `high` hertz (Goertzel, in 10 Hz steps).
inline double BandPower(const std::vector<float>& s, double low, double high) {
  double total = 0;
  int tones = 0;
  for (double f = low; f <= high; f += 10, ++tones) {
    const double k = 2 * std::cos(2 * std::numbers::pi * f / kHeardRate);
    double a = 0, b = 0;
    for (float v : s) {
      const double n = v + k * a - b;
      b = a;
      a = n;
    }
    total += (a * a + b * b - k * a * b) / (double(s.size()) * s.size());
  }
  return tones ? total / tones : 0;
}

// Sign changes per second, ignoring wobbles within a hair of zero.
inline double CrossingsPerSecond(const std::vector<float>& s) {
  int sign = 0, crossings = 0;
  for (float v : s) {
    const int now = v > 1e-4f ? 1 : (v < -1e-4f ? -1 : 0);
    if (now != 0 && sign != 0 && now != sign) ++crossings;
    if (now != 0) sign = now;
  }
  return s.empty() ? 0 : crossings * double(kHeardRate) / double(s.size());
}

// Listens to a world through the loopback device for as long as it lives.
class Listening {
 public:
  Listening(World& world, Runner& runner, std::string clips = SoundDirectory())
      : runner_(runner), output_(world, warnings, Loopback(std::move(clips))) {
    runner_.AfterEachFrame([this] { HearFrame(); });
  }
  ~Listening() { runner_.AfterEachFrame({}); }
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;

  static SoundOutput::Settings Loopback(std::string clips) {
    SoundOutput::Settings s;
    s.clip_directory = std::move(clips);
    s.loopback = true;
    s.loopback_rate = kHeardRate;
    return s;
  }

  // A point in what was heard, to measure from.
  std::size_t Mark() const { return left_.size(); }
  Heard Since(std::size_t mark) const {
    return {{left_.begin() + long(mark), left_.end()}, {right_.begin() + long(mark), right_.end()}};
  }
  int Warnings(const std::string& containing) const {
    int n = 0;
    for (const LogLine& line : warnings.Lines())
      n += line.level == LogLevel::Error && line.text.find(containing) != std::string::npos;
    return n;
  }
  SoundOutput& Output() { return output_; }

  // First, so it is there when the output warns as it opens.
  RecordingLog warnings;

 private:
  void HearFrame() {
    output_.Update();
    due_ += kHeardRate * runner_.FrameTime();
    const auto frames = static_cast<std::size_t>(due_);
    due_ -= double(frames);
    const std::vector<float> chunk = output_.Render(frames);
    for (std::size_t i = 0; i < frames; ++i) {
      left_.push_back(chunk[2 * i]);
      right_.push_back(chunk[2 * i + 1]);
    }
  }

  Runner& runner_;
  SoundOutput output_;
  double due_ = 0;
  std::vector<float> left_, right_;
};

}  // namespace police::testing
