// Makes every clip of the sound catalogue as a 16-bit mono WAVE file, by synthesis, so the
// game's sounds are remade from this file alone and nothing recorded is copied in.
//
//   make_clips OUTPUT_DIR
//
// Each clip has exactly its catalogue length. Loops hold a whole number of periods of every
// tone in them and fade nothing at their ends, so they repeat without a click. The output is
// the same on every run (the noise comes from a fixed-seed generator). OUTPUT_DIR/clips.txt
// lists the clips made; the game looks for the folder by it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "content/sound_catalogue.h"

namespace {

// The rate devices mix at, so nothing is resampled on the way out.
constexpr int kRate = 44100;
constexpr double kTau = 2 * std::numbers::pi;

using Samples = std::vector<double>;

struct Noise {
  std::uint32_t state = 0x9e3779b9u;
  double Next() {  // uniform in -1..1
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / double(1 << 23) - 1.0;
  }
};

double Env(double t, double attack, double decay) {
  if (t < 0) return 0;
  return (t < attack ? t / attack : 1.0) * std::exp(-(t - attack) / decay);
}

// A note of `f` hertz from `at`, lasting `length` seconds, mixed into `s`.
void Note(Samples& s, double f, double at, double length, double level, double brightness = 0.3) {
  const std::size_t first = static_cast<std::size_t>(at * kRate);
  const std::size_t count = static_cast<std::size_t>(length * kRate);
  for (std::size_t i = 0; i < count && first + i < s.size(); ++i) {
    const double t = double(i) / kRate;
    const double shape = std::min(1.0, t / 0.01) * std::min(1.0, (length - t) / 0.04);
    const double v = std::sin(kTau * f * t) + brightness * std::sin(kTau * 2 * f * t) +
                     brightness * 0.5 * std::sin(kTau * 3 * f * t);
    s[first + i] += level * shape * std::exp(-t * 2.5) * v;
  }
}

void Ping(Samples& s, double f, double at, double level) {
  for (std::size_t i = static_cast<std::size_t>(at * kRate); i < s.size(); ++i) {
    const double t = double(i) / kRate - at;
    s[i] += level * Env(t, 0.002, 0.12) *
            (std::sin(kTau * f * t) + 0.4 * std::sin(kTau * 2.76 * f * t));
  }
}

void NoiseBurst(Samples& s, double at, double decay, double level, double smooth) {
  Noise n;
  double low = 0;
  for (std::size_t i = static_cast<std::size_t>(at * kRate); i < s.size(); ++i) {
    const double t = double(i) / kRate - at;
    low += smooth * (n.Next() - low);
    s[i] += level * Env(t, 0.002, decay) * low;
  }
}

// A siren whose pitch swings sinusoidally around `centre` by `swing`, `cycles` times per clip:
// the phase over the clip is a whole number of turns, so it loops without a seam.
void Siren(Samples& s, double centre, double swing, int cycles) {
  const double length = double(s.size()) / kRate;
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kRate;
    const double f = centre + swing * std::sin(kTau * cycles * t / length);
    s[i] = std::sin(phase) + 0.25 * std::sin(2 * phase);
    phase += kTau * f / kRate;
  }
}

// A chord pad, bar by bar; `bars` roots in hertz, each bar `bar` seconds.
void Pads(Samples& s, const std::vector<std::vector<double>>& bars, double bar, double level) {
  for (std::size_t b = 0; b < bars.size(); ++b)
    for (double f : bars[b]) Note(s, f, b * bar, bar, level, 0.15);
}

const std::map<std::string, std::function<void(Samples&)>>& Recipes() {
  static const std::map<std::string, std::function<void(Samples&)>> recipes{
      {"click",
       [](Samples& s) {
         Ping(s, 2200, 0, 0.6);
         NoiseBurst(s, 0, 0.01, 0.5, 0.9);
       }},
      {"panel",
       [](Samples& s) {
         NoiseBurst(s, 0, 0.08, 0.4, 0.15);
         Ping(s, 880, 0.02, 0.3);
       }},
      {"purchase_success",
       [](Samples& s) {
         const double notes[] = {523.25, 659.25, 783.99};
         for (int i = 0; i < 3; ++i) Note(s, notes[i], i * 0.18, 0.44, 0.5);
       }},
      {"purchase_failed",
       [](Samples& s) {
         Note(s, 330, 0, 0.28, 0.5, 0.8);
         Note(s, 247, 0.28, 0.32, 0.5, 0.8);
       }},
      {"cash",
       [](Samples& s) {
         Ping(s, 1318.5, 0, 0.5);
         Ping(s, 1760, 0.08, 0.5);
       }},
      {"camera_move", [](Samples& s) { NoiseBurst(s, 0, 0.45, 0.8, 0.05); }},
      {"mission_complete",
       [](Samples& s) {
         const double notes[] = {523.25, 659.25, 783.99, 1046.5};
         for (int i = 0; i < 4; ++i) Note(s, notes[i], i * 0.15, 2.0 - i * 0.15, 0.3, 0.4);
       }},
      {"mission_failed",
       [](Samples& s) {
         const double notes[] = {392.0, 311.13, 261.63, 196.0};
         for (int i = 0; i < 4; ++i) Note(s, notes[i], i * 0.4, 0.6, 0.5, 0.6);
       }},
      {"start",
       [](Samples& s) {
         double phase = 0;
         for (std::size_t i = 0; i < s.size(); ++i) {
           const double t = double(i) / kRate;
           s[i] = Env(t, 0.05, 0.5) * std::sin(phase);
           phase += kTau * (300 + 600 * t) / kRate;
         }
       }},
      {"wooden_crash",
       [](Samples& s) {
         NoiseBurst(s, 0, 0.12, 0.9, 0.3);
         NoiseBurst(s, 0.09, 0.08, 0.6, 0.5);
         Note(s, 110, 0, 0.4, 0.6, 0.2);
       }},
      {"chest_coins",
       [](Samples& s) {
         const double at[] = {0, 0.12, 0.22, 0.35, 0.5};
         for (int i = 0; i < 5; ++i) Ping(s, 1318.5 + 220 * (i % 3), at[i], 0.35);
       }},
      {"chest_jackpot",
       [](Samples& s) {
         for (int i = 0; i < 8; ++i) Ping(s, 1046.5 + 180 * (i % 4), i * 0.09, 0.3);
         Note(s, 523.25, 0.7, 0.5, 0.3);
         Note(s, 783.99, 0.7, 0.5, 0.3);
       }},
      // A wail between 650 and 1350 Hz, once up and down per clip.
      {"siren", [](Samples& s) { Siren(s, 1000, 350, 1); }},
      // A faster yelp for the parked car of the menu.
      {"menu_siren", [](Samples& s) { Siren(s, 1000, 300, 8); }},
      // A 110 Hz engine note with its first harmonics; its pitch follows the car's speed.
      {"engine",
       [](Samples& s) {
         for (std::size_t i = 0; i < s.size(); ++i) {
           const double t = double(i) / kRate;
           s[i] = std::sin(kTau * 110 * t) + 0.35 * std::sin(kTau * 220 * t + 0.5) +
                  0.15 * std::sin(kTau * 330 * t + 1.0);
         }
       }},
      {"door_open",
       [](Samples& s) {
         NoiseBurst(s, 0, 0.02, 0.7, 0.6);
         double phase = 0;
         for (std::size_t i = 0; i < s.size(); ++i) {
           const double t = double(i) / kRate;
           s[i] += 0.25 * Env(t - 0.05, 0.05, 0.25) * (std::fmod(phase, kTau) / kTau - 0.5);
           phase += kTau * (180 + 220 * t) / kRate;
         }
       }},
      {"door_close",
       [](Samples& s) {
         Note(s, 90, 0, 0.4, 0.9, 0.5);
         NoiseBurst(s, 0, 0.04, 0.6, 0.4);
       }},
      // Four bars of pads over a bass, 2 s a bar: A minor, F, C, G.
      {"music_menu",
       [](Samples& s) {
         Pads(s,
              {{220.0, 261.63, 329.63},
               {174.61, 220.0, 261.63},
               {130.81, 164.81, 196.0},
               {196.0, 246.94, 293.66}},
              2.0, 0.18);
         const double bass[] = {110.0, 87.31, 65.41, 98.0};
         for (int b = 0; b < 4; ++b)
           for (int beat = 0; beat < 4; ++beat)
             Note(s, bass[b], b * 2.0 + beat * 0.5, 0.45, 0.3, 0.4);
       }},
      // A driving bass line in eighths with a tick on every beat, 8 bars of 1 s.
      {"music_gameplay",
       [](Samples& s) {
         const double roots[] = {82.41, 82.41, 98.0, 73.42, 82.41, 82.41, 110.0, 98.0};
         for (int bar = 0; bar < 8; ++bar)
           for (int step = 0; step < 8; ++step)
             Note(s, roots[bar] * (step % 4 == 3 ? 2 : 1), bar + step * 0.125, 0.12, 0.35, 0.9);
         for (int beat = 0; beat < 16; ++beat) {
           Samples tick(static_cast<std::size_t>(0.05 * kRate), 0.0);
           NoiseBurst(tick, 0, 0.01, 0.25, 0.95);
           const std::size_t at = static_cast<std::size_t>(beat * 0.5 * kRate);
           for (std::size_t i = 0; i < tick.size() && at + i < s.size(); ++i) s[at + i] += tick[i];
         }
         Pads(s, {{329.63, 392.0}, {293.66, 369.99}}, 4.0, 0.08);
       }},
  };
  return recipes;
}

void PutLe(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

bool WriteWave(const std::filesystem::path& path, const Samples& s, double peak) {
  double top = 0;
  for (double v : s) top = std::max(top, std::abs(v));
  const double scale = top > 0 ? peak / top : 0;
  std::ofstream out(path, std::ios::binary);
  const std::uint32_t data = static_cast<std::uint32_t>(s.size() * 2);
  out.write("RIFF", 4);
  PutLe(out, 36 + data, 4);
  out.write("WAVEfmt ", 8);
  PutLe(out, 16, 4);
  PutLe(out, 1, 2);  // PCM
  PutLe(out, 1, 2);  // mono
  PutLe(out, kRate, 4);
  PutLe(out, kRate * 2, 4);
  PutLe(out, 2, 2);
  PutLe(out, 16, 2);
  out.write("data", 4);
  PutLe(out, data, 4);
  for (double v : s) {
    const long q = std::lround(std::clamp(v * scale, -1.0, 1.0) * 32767);
    PutLe(out, static_cast<std::uint32_t>(static_cast<std::int16_t>(q)) & 0xffffu, 2);
  }
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_clips OUTPUT_DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "make_clips: cannot create %s: %s\n", argv[1], ec.message().c_str());
    return 1;
  }
  std::ofstream list(dir / "clips.txt");
  for (const police::SoundCatalogueEntry& clip : police::SoundCatalogue()) {
    const std::string name(clip.name);
    const auto recipe = Recipes().find(name);
    if (recipe == Recipes().end()) {
      std::fprintf(stderr, "make_clips: no recipe for the clip \"%s\"\n", name.c_str());
      return 1;
    }
    Samples samples(static_cast<std::size_t>(std::lround(clip.seconds * kRate)), 0.0);
    recipe->second(samples);
    // Music sits under the effects.
    const double peak = name.rfind("music_", 0) == 0 ? 0.35 : 0.7;
    if (!WriteWave(dir / (name + ".wav"), samples, peak)) {
      std::fprintf(stderr, "make_clips: cannot write %s.wav in %s\n", name.c_str(), argv[1]);
      return 1;
    }
    list << name << ".wav\n";
  }
  list.close();
  if (!list) {
    std::fprintf(stderr, "make_clips: cannot write clips.txt in %s\n", argv[1]);
    return 1;
  }
  return 0;
}
