// Transfers against a server on 127.0.0.1 that misbehaves at the byte level: every transfer
// ends within its time-out plus a second, keeps its body within the cap, writes nothing of a bad
// answer to the cache, leaves the feed not ready or gives the banner the placeholder, and no
// frame of the slot scene waits for the network.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/files.h"
#include "platform/image_decoding.h"
#include "tests/crosspromo/crosspromo_fixture.h"
#include "tests/support/png_chunks.h"

namespace police::testing {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

double SecondsSince(SteadyClock::time_point start) {
  return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

enum class Misbehaviour {
  kNone,            // the body with its length
  kDeclaredLength,  // Content-Length `length`, then the body, then close
  kUntilClose,      // no length at all: the body ends when the connection does
  kEndlessChunks,   // chunks without end, one every `pause_ms`
  kEndlessHeaders,  // header lines without end
  kStall,           // reads the request, then says nothing
  kResetMidBody,    // half the body, then a reset
};

struct Reply {
  Misbehaviour how = Misbehaviour::kNone;
  std::string status = "200 OK";
  std::string headers;  // extra header lines, each ending in "\r\n"
  std::string body;
  std::size_t length = 0;
  int pause_ms = 0;
};

// One thread accepts, one thread per connection answers; all of them stop at the destructor or
// at the server's own deadline, whichever comes first.
class HostileServer {
 public:
  explicit HostileServer(double lifetimeSeconds = 20)
      : deadline_(SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(
                                           std::chrono::duration<double>(lifetimeSeconds))) {
    listen_fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (listen_fd_ < 0 || bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), size) != 0 ||
        listen(listen_fd_, 16) != 0 ||
        getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
      return;
    port_ = ntohs(addr.sin_port);
    accept_thread_ = std::thread([this] { AcceptLoop(); });
  }
  ~HostileServer() {
    stop_ = true;
    if (accept_thread_.joinable()) accept_thread_.join();
    for (std::thread& t : connections_) t.join();
    if (listen_fd_ >= 0) close(listen_fd_);
  }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  bool Listening() const { return port_ != 0; }
  void Serve(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(reply);
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  bool Alive() const { return !stop_ && SteadyClock::now() < deadline_; }

  void AcceptLoop() {
    while (Alive()) {
      pollfd p{listen_fd_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int fd = accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) continue;
      connections_.emplace_back([this, fd] {
        Answer(fd);
        close(fd);
      });
    }
  }

  // The request's path without its query, or "" when the client gave up first.
  std::string ReadPath(int fd) {
    std::string request;
    char buffer[4096];
    while (Alive() && request.find("\r\n\r\n") == std::string::npos) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return {};
      request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t start = request.find(' ');
    const std::size_t end = request.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos) return {};
    const std::string target = request.substr(start + 1, end - start - 1);
    return target.substr(0, target.find('?'));
  }

  // False once the client is gone.
  bool Send(int fd, std::string_view data) {
    while (!data.empty() && Alive()) {
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
      if (n < 0) return false;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return data.empty();
  }

  // Waits until the client closes (or the server stops).
  void WaitForClose(int fd) {
    char buffer[256];
    while (Alive()) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) > 0 && recv(fd, buffer, sizeof buffer, 0) <= 0) return;
    }
  }

  void Answer(int fd) {
    const std::string path = ReadPath(fd);
    if (path.empty()) return;
    Reply r;
    {
      std::lock_guard lock(mutex_);
      const auto it = routes_.find(path);
      if (it == routes_.end())
        r.status = "404 Not Found";
      else
        r = it->second;
    }
    const std::string head = "HTTP/1.1 " + r.status + "\r\n" + r.headers + "Connection: close\r\n";
    const auto length = [](std::size_t n) {
      return "Content-Length: " + std::to_string(n) + "\r\n";
    };
    switch (r.how) {
      case Misbehaviour::kNone:
        Send(fd, head + length(r.body.size()) + "\r\n" + r.body);
        break;
      case Misbehaviour::kDeclaredLength:
        Send(fd, head + length(r.length) + "\r\n" + r.body);
        break;
      case Misbehaviour::kUntilClose:
        Send(fd, head + "\r\n" + r.body);
        break;
      case Misbehaviour::kEndlessChunks: {
        const std::string chunk(4096, 'x');
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        if (!Send(fd, head + "Transfer-Encoding: chunked\r\n\r\n")) return;
        while (Alive() && Send(fd, size + chunk + "\r\n"))
          std::this_thread::sleep_for(std::chrono::milliseconds(r.pause_ms));
        break;
      }
      case Misbehaviour::kEndlessHeaders: {
        if (!Send(fd, "HTTP/1.1 200 OK\r\n")) return;
        const std::string line = "X-Padding: " + std::string(1000, 'x') + "\r\n";
        while (Alive() && Send(fd, line)) {
        }
        break;
      }
      case Misbehaviour::kStall:
        WaitForClose(fd);
        break;
      case Misbehaviour::kResetMidBody: {
        Send(fd, head + length(r.body.size()) + "\r\n" + r.body.substr(0, r.body.size() / 2));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const linger reset{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        break;
      }
    }
  }

  const SteadyClock::time_point deadline_;
  std::atomic<bool> stop_ = false;
  int listen_fd_ = -1;
  int port_ = 0;
  std::thread accept_thread_;
  std::vector<std::thread> connections_;  // touched by the accept thread only, until it ends
  std::mutex mutex_;
  std::map<std::string, Reply> routes_;
};

// Stands in front of the engine's web requests to time every transfer from its start to the
// frame in which it is seen done.
class TimedWebRequests final : public EngineSystem, public WebRequests {
 public:
  struct Transfer {
    std::string url;
    WebRequestLimits limits;
    SteadyClock::time_point start;
    std::shared_ptr<const WebRequest> request;
    std::optional<double> seconds;
  };

  TimedWebRequests(World& world, CurlWebRequests& web) : world_(world), web_(web) {
    // Found first, and the engine's requests still polled at their step.
    world_.RemoveSystem(web_);
    world_.AddSystem(*this);
    world_.AddSystem(web_);
  }
  ~TimedWebRequests() override { world_.RemoveSystem(*this); }

  std::shared_ptr<const WebRequest> Get(const std::string& url,
                                        const WebRequestLimits& limits) override {
    auto request = web_.Get(url, limits);
    transfers.push_back({url, limits, SteadyClock::now(), request, std::nullopt});
    return request;
  }
  void NoteFinished() {
    for (Transfer& t : transfers)
      if (!t.seconds && t.request->IsDone()) t.seconds = SecondsSince(t.start);
  }
  bool AllFinished() const {
    return std::all_of(transfers.begin(), transfers.end(), [](const auto& t) { return t.seconds; });
  }

  std::vector<Transfer> transfers;

 private:
  World& world_;
  CurlWebRequests& web_;
};

// A small PNG whose header claims the given size (with a valid header checksum).
std::string PngClaiming(std::uint32_t width, std::uint32_t height) {
  std::string png = PngBytes(4, 4);
  PutBigEndian32(png, 16, width);
  PutBigEndian32(png, 20, height);
  PutBigEndian32(png, 29, PngCrc(std::string_view(png).substr(12, 17)));
  return png;
}

// A 1 x 1 grey PNG (2 bytes of pixel data) whose compressed data fills `bytes` and inflates
// about 160 times as much: zeros in one fixed-code deflate block of 258-byte repeats.
std::string PngInflatingPast(std::size_t bytes) {
  std::string deflate;
  std::uint32_t bits = 0;
  int count = 0;
  const auto put = [&](std::uint32_t value, int n) {  // value's n bits, first bit lowest
    bits |= value << count;
    count += n;
    for (; count >= 8; count -= 8, bits >>= 8) deflate += static_cast<char>(bits & 0xFF);
  };
  const auto code = [&](std::uint32_t value, int n) {  // a Huffman code, highest bit first
    for (int k = n - 1; k >= 0; --k) put((value >> k) & 1u, 1);
  };
  put(1, 1);      // the last block
  put(1, 2);      // fixed codes
  code(0x30, 8);  // literal 0
  std::uint64_t inflated = 1;
  const std::size_t repeats = (bytes - 100) * 8 / 13;
  for (std::size_t k = 0; k < repeats; ++k, inflated += 258) {
    code(0xC5, 8);  // length 258
    code(0, 5);     // distance 1
  }
  code(0, 7);  // end of block
  if (count > 0) put(0, 8 - count);
  std::string zlib = "\x78\x01" + deflate + std::string(4, '\0');
  PutBigEndian32(zlib, zlib.size() - 4, static_cast<std::uint32_t>(((inflated % 65521) << 16) | 1));
  return PngFile(PngHeader(1, 1, 8, 0, false), zlib);
}

constexpr std::size_t kCap = 20000;
constexpr std::size_t kImageCap = 2 << 20;  // the manager's default for images

enum class Target { kFeed, kImages };
enum class Outcome { kShown, kFeedNotReady, kPlaceholder };

struct HostileCase {
  const char* name;
  Target target;
  Reply reply;
  Outcome outcome;
  std::size_t cap = kCap;
};

constexpr double kTimeout = 0.6;
constexpr double kFrameBound = 0.25;  // well under the time-out: a frame that waited fails it

Reply With(Misbehaviour how, std::string body = {}) {
  Reply r;
  r.how = how;
  r.body = std::move(body);
  return r;
}

std::vector<HostileCase> Cases(const std::string& pngOnDisk, const std::string& feedOnDisk) {
  const std::string png = PngBytes(8, 8);
  Reply htmlPage = With(Misbehaviour::kNone, "<html><body>Sign in to the network</body></html>");
  htmlPage.headers = "Content-Type: text/html\r\n";
  Reply truncatedDeclared = With(Misbehaviour::kDeclaredLength, png.substr(0, png.size() / 2));
  truncatedDeclared.length = png.size();
  Reply trickle = With(Misbehaviour::kEndlessChunks);
  trickle.pause_ms = 250;  // 16 kB/s: still under the cap when the time-out ends it
  Reply toFile = With(Misbehaviour::kNone);
  toFile.status = "302 Found";
  Reply toFeedFile = toFile;
  toFile.headers = "Location: " + files::FileUrl(pngOnDisk) + "\r\n";
  toFeedFile.headers = "Location: " + files::FileUrl(feedOnDisk) + "\r\n";
  const std::string overCap(kCap + 1, 'x');
  return {
      {"a server that behaves", Target::kImages, With(Misbehaviour::kNone, png), Outcome::kShown},
      {"feed body over the cap, length declared", Target::kFeed, With(Misbehaviour::kNone, overCap),
       Outcome::kFeedNotReady},
      {"image body over the cap, no length", Target::kImages,
       With(Misbehaviour::kUntilClose, png + overCap), Outcome::kPlaceholder},
      {"feed body over the cap, no length", Target::kFeed, With(Misbehaviour::kUntilClose, overCap),
       Outcome::kFeedNotReady},
      {"endless chunked feed", Target::kFeed, With(Misbehaviour::kEndlessChunks),
       Outcome::kFeedNotReady},
      {"endless chunked image", Target::kImages, With(Misbehaviour::kEndlessChunks),
       Outcome::kPlaceholder},
      {"endless chunked image, slow", Target::kImages, trickle, Outcome::kPlaceholder},
      {"endless headers for the feed", Target::kFeed, With(Misbehaviour::kEndlessHeaders),
       Outcome::kFeedNotReady},
      {"endless headers for an image", Target::kImages, With(Misbehaviour::kEndlessHeaders),
       Outcome::kPlaceholder},
      {"feed server accepts and stalls", Target::kFeed, With(Misbehaviour::kStall),
       Outcome::kFeedNotReady},
      {"image server accepts and stalls", Target::kImages, With(Misbehaviour::kStall),
       Outcome::kPlaceholder},
      {"an HTML page for an image", Target::kImages, htmlPage, Outcome::kPlaceholder},
      {"truncated image, length of the part sent", Target::kImages,
       With(Misbehaviour::kNone, png.substr(0, png.size() / 2)), Outcome::kPlaceholder},
      {"truncated image, full length declared", Target::kImages, truncatedDeclared,
       Outcome::kPlaceholder},
      {"PNG claiming 30000 x 30000", Target::kImages,
       With(Misbehaviour::kNone, PngClaiming(30000, 30000)), Outcome::kPlaceholder},
      {"image redirect to a file: URL", Target::kImages, toFile, Outcome::kPlaceholder},
      {"feed redirect to a file: URL", Target::kFeed, toFeedFile, Outcome::kFeedNotReady},
      {"feed reset mid-body", Target::kFeed,
       With(Misbehaviour::kResetMidBody, std::string(5000, ' ')), Outcome::kFeedNotReady},
      {"image reset mid-body", Target::kImages, With(Misbehaviour::kResetMidBody, png),
       Outcome::kPlaceholder},
      // Within the images' own default cap: 2 MB that inflate to about 330 MB.
      {"PNG inflating far past its 1 x 1 pixels", Target::kImages,
       With(Misbehaviour::kNone, PngInflatingPast(kImageCap)), Outcome::kPlaceholder, kImageCap},
  };
}

std::vector<const TexturePtr*> AllBannerTextures(const Orvo_Manager& m) {
  std::vector<const TexturePtr*> all;
  for (const auto& t : m.Main_BannerTextures) all.push_back(&t);
  for (const auto& t : m.Backscreen_BannerTextures) all.push_back(&t);
  return all;
}

TEST(HostileServer, EveryTransferEndsInTimeCappedAndNeverHoldsAFrame) {
  // Outside the data directory: what a redirect to a file: URL would read if followed.
  const std::string outside = MakeTempRoot();
  ASSERT_FALSE(outside.empty());
  std::string error;
  ASSERT_TRUE(files::WriteAllBytes(outside + "/secret.png", PngBytes(8, 8, 40), error));
  double longestFrame = 0;
  std::string worstFrameCase;
  for (const HostileCase& c : Cases(outside + "/secret.png", outside + "/feed.json")) {
    SCOPED_TRACE(c.name);
    HostileServer server;
    ASSERT_TRUE(server.Listening());
    const std::vector<FeedEntry> entries = {
        {"1c", StoreUrl("com.x.c"), server.Url("/img/c.png?3")},
        {"1b", StoreUrl("com.x.b"), server.Url("/img/b.png?2")},
        {"1a", StoreUrl("com.x.a"), server.Url("/img/a.png?1")}};
    ASSERT_TRUE(files::WriteAllBytes(outside + "/feed.json", FeedJson(entries), error));
    const Reply goodImage = With(Misbehaviour::kNone, PngBytes(8, 8));
    server.Serve("/ad/1.json", c.target == Target::kFeed
                                   ? c.reply
                                   : With(Misbehaviour::kNone, FeedJson(entries)));
    for (const char* n : {"a", "b", "c"})
      server.Serve(std::string("/img/") + n + ".png",
                   c.target == Target::kImages ? c.reply : goodImage);

    CrossPromoWorld w;
    TimedWebRequests timed(w.world, w.systems.web);
    CrossPromoSettings settings;
    settings.feed_url = server.Url("/ad/1.json");
    Orvo_Manager& m = w.Open(settings);
    m.FeedLimits = {c.cap, kTimeout, kTimeout};
    m.ImageLimits = {c.cap, kTimeout, kTimeout};

    double longest = 0;
    const auto frame = [&] {
      const auto start = SteadyClock::now();
      w.runner.Step();
      longest = std::max(longest, SecondsSince(start));
      timed.NoteFinished();
      if (w.systems.web.InFlight() > 0) w.systems.web.Wait(0.002);
    };
    const auto settled = [&] {
      return (m.Main_OrvoReady() || !m.MainFeedProblem().empty()) &&
             (m.Backscreen_OrvoReady() || !m.BackscreenFeedProblem().empty()) &&
             timed.AllFinished();
    };
    const auto giveUp = SteadyClock::now() + std::chrono::seconds(8);
    while (!settled() && SteadyClock::now() < giveUp) frame();
    // The game runs on past a refresh.
    const std::size_t transfersBefore = timed.transfers.size();
    const double refreshEnd = w.world.Time().Now() + Orvo_Manager::kRefreshSeconds + 1;
    while (w.world.Time().Now() < refreshEnd) frame();
    ASSERT_TRUE(settled());

    double slowest = 0;
    for (const auto& t : timed.transfers) {
      SCOPED_TRACE(t.url);
      ASSERT_TRUE(t.seconds.has_value());
      EXPECT_LE(*t.seconds, t.limits.total_timeout_seconds + 1.0);
      EXPECT_LE(t.request->Body().size(), t.limits.max_body_bytes);
      slowest = std::max(slowest, *t.seconds);
    }
    std::printf(
        "[ hostile  ] %-44s %zu transfers, slowest %.3f s of %.1f s, longest frame %.1f ms\n",
        c.name, timed.transfers.size(), slowest, kTimeout, longest * 1000);

    std::size_t cached = 0;
    for (const auto& f : fs::recursive_directory_iterator(w.root)) {
      if (!f.is_regular_file()) continue;
      EXPECT_EQ(f.path().parent_path().string(), w.CacheDir()) << f.path();
      EXPECT_LE(f.file_size(), c.cap) << f.path();
      ++cached;
    }
    // Neither a failed feed nor a failed image is fetched again, and only shown images are kept.
    EXPECT_EQ(timed.transfers.size(), transfersBefore);
    EXPECT_EQ(cached, c.outcome == Outcome::kShown ? 3u : 0u);
    if (c.outcome == Outcome::kFeedNotReady) {
      EXPECT_FALSE(m.Main_OrvoReady());
      EXPECT_FALSE(m.Backscreen_OrvoReady());
      for (const std::string& problem : {m.MainFeedProblem(), m.BackscreenFeedProblem()})
        EXPECT_TRUE(problem.starts_with("download of")) << problem;
    } else {
      EXPECT_TRUE(m.Main_OrvoReady());
      EXPECT_TRUE(m.Backscreen_OrvoReady());
      EXPECT_EQ(m.Backscreen_BannerTextures.size(), 3u);
      for (const TexturePtr* t : AllBannerTextures(m)) {
        ASSERT_NE(*t, nullptr);
        if (c.outcome == Outcome::kShown)
          EXPECT_TRUE(Orvo_Manager::Textured(*t));
        else
          EXPECT_EQ((*t)->Name(), kPlaceholderTextureName);
      }
    }
    if (longest > longestFrame) {
      longestFrame = longest;
      worstFrameCase = c.name;
    }
  }
  std::printf("[ hostile  ] longest frame of the table: %.1f ms (%s)\n", longestFrame * 1000,
              worstFrameCase.c_str());
  EXPECT_LT(longestFrame, kFrameBound);
  std::error_code ec;
  fs::remove_all(outside, ec);
}

}  // namespace
}  // namespace police::testing
