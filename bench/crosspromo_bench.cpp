// Cross-promotion costs against the libraries underneath.
//
// feed_load_vs_parse: a main feed of 200 entries taken from its text to its selection (the
// parse with its checks, the reversal, grouping, eligibility, the rotation counters and the
// picks, with the banners already in the memory cache), against nlohmann::json::parse of the
// same bytes alone.
// cache_hit_vs_decode: a banner found in the cache folder taken to its texture (the file:///
// request, its poll, the decode and the last-write touch), against stbi_load_from_memory of the
// same bytes. The banner is a 640 x 200 picture with fine detail, the kind a feed carries.
//
// The allocator keeps the pages it was given (as the heap of a long-running game does): with
// glibc's default trimming each iteration's half-megabyte buffers come back as fresh pages, and
// the figure then depends on which benchmarks ran before in the same process.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/bench_services.h"
#include "bench/ratio_report.h"
#include "crosspromo/feed_document.h"
#include "crosspromo/orvo_image_name.h"
#include "crosspromo/orvo_manager.h"
#include "engine/curl_web_requests.h"
#include "platform/files.h"
#include "platform/world.h"

namespace police {
namespace {

constexpr int kEntries = 200;

// Screens 9 down to 1 in document order, so the reversed feed runs 1 to 9.
std::string FeedText() {
  nlohmann::json slots = nlohmann::json::array();
  for (int i = 0; i < kEntries; ++i) {
    const int screen = 9 - i * 9 / kEntries;
    const std::string id = "com.dorvane.app" + std::to_string(i);
    slots.push_back({{"slotid", std::to_string(screen) + static_cast<char>('a' + i % 26)},
                     {"adurl", "https://store.example.com/store/apps/details?id=" + id},
                     {"imgurl", "https://cdn.example.com/banners/" + id + ".png?17"},
                     {"title", "An app of the publisher"}});
  }
  return nlohmann::json{{"slots", slots}}.dump(2);
}

void BM_FeedLoadAndSelect(benchmark::State& state) {
  bench::BenchServices services;
  World world(services.services());
  Orvo_Manager& m = world.CreateObject("OrvoManager").Add<Orvo_Manager>();
  m.isAd1 = true;
  const std::string text = FeedText();
  for (int i = 0; i < kEntries; ++i)
    m.SetCachedTexture(
        "https://cdn.example.com/banners/com.dorvane.app" + std::to_string(i) + ".png", 17,
        Orvo_Manager::BlankTexture());
  for (auto _ : state) {
    std::string error;
    std::optional<FeedDocument> doc = ParseFeedDocument(text, m.FeedMaxDepth, error);
    m.MainRootNode = std::move(*doc).Reversed();
    m.StartTask(m.FetchMainBanners());
    benchmark::DoNotOptimize(m.Main_BannerURLs.data());
    if (m.Main_BannerURLs.size() != 9) state.SkipWithError("selection failed");
    m.EndAllTasks();
    m.Main_BannerURLs.clear();
    m.Main_BannerImageURLs.clear();
    m.Main_BannerTextures.clear();
  }
}

void BM_JsonParse(benchmark::State& state) {
  const std::string text = FeedText();
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
}

std::string BannerPng() {
  constexpr int w = 640, h = 200;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(w * h * 3));
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    x = x * 1664525u + 1013904223u;
    const int gradient = static_cast<int>((i / 3) % w * 255 / w);
    pixels[i] = static_cast<unsigned char>((gradient + static_cast<int>(x >> 28)) & 0xff);
  }
  std::string out;
  stbi_write_png_to_func(
      [](void* c, void* d, int n) {
        static_cast<std::string*>(c)->append(static_cast<char*>(d), static_cast<std::size_t>(n));
      },
      &out, w, h, 3, pixels.data(), w * 3);
  return out;
}

struct TempDir {
  TempDir() {
    path = (std::filesystem::temp_directory_path() / "crosspromo-bench-XXXXXX").string();
    if (!mkdtemp(path.data())) path.clear();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string path;
};

void BM_CachedBannerToTexture(benchmark::State& state) {
  TempDir dir;
  bench::BenchServices services;
  Application app(dir.path);
  World world({services.log, services.prefs, services.clock, services.random, app});
  CurlWebRequests web(world);
  world.AddSystem(web);
  Orvo_Manager& m = world.CreateObject("OrvoManager").Add<Orvo_Manager>();
  const std::string url = "https://cdn.example.com/banners/banner_a.png?3";
  std::string error;
  files::WriteAllBytes(m.CacheDirectory() + "/" + OrvoImageName::FromUrl(url).FileName(),
                       BannerPng(), error);
  for (auto _ : state) {
    m.CachedURLs.clear();
    m.CachedTextures.clear();
    TexturePtr texture;
    m.StartTask(m.LoadImage(false, url, texture));
    while (!texture) world.StepFrame(1.0 / 60.0);
    if (texture->Width() != 640) state.SkipWithError("not read from the cache");
    benchmark::DoNotOptimize(texture.get());
  }
}

void BM_StbDecode(benchmark::State& state) {
  const std::string png = BannerPng();
  for (auto _ : state) {
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                            static_cast<int>(png.size()), &w, &h, &n, 4);
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
}

BENCHMARK(BM_FeedLoadAndSelect);
BENCHMARK(BM_JsonParse);
BENCHMARK(BM_CachedBannerToTexture);
BENCHMARK(BM_StbDecode);

}  // namespace
}  // namespace police

int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  // Repetitions of candidate and reference interleaved, so a busy machine slows both alike.
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + 1, interleave);
  return police::bench::RunWithGoals(
      static_cast<int>(args.size()), args.data(),
      {{"feed_load_vs_parse", "BM_FeedLoadAndSelect", "BM_JsonParse", 1.3},
       {"cache_hit_vs_decode", "BM_CachedBannerToTexture", "BM_StbDecode", 1.2}});
}
