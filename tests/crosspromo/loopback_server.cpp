// The only file of the tests that includes cpp-httplib (it is slow to compile).
#include "tests/crosspromo/loopback_server.h"

#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace police::testing {

// Answers GET requests on a loopback port from a table of routes that tests may change at any
// time. The constructor installs one catch-all handler, binds the port, starts the listening
// thread and returns once the server runs. Handler and test threads share the routes and hit
// counts, so both are touched only under the mutex.
struct LoopbackServer::State {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  mutable std::mutex mutex;
  std::map<std::string, Route> routes;
  std::map<std::string, int> hits;
};

LoopbackServer::LoopbackServer() : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.server.Get(".*", [&s](const httplib::Request& req, httplib::Response& res) {
    Route route;
    {
      std::lock_guard lock(s.mutex);
      // Counted before the lookup, so a request that ends in 404 is a hit too. The path excludes
      // the query: "/img/a.png?1" counts under "/img/a.png".
      ++s.hits[req.path];
      const auto it = s.routes.find(req.path);
      if (it == s.routes.end()) {
        res.status = 404;
        return;
      }
      // Copied so that the delay and the reply run without the lock, and a later Serve cannot
      // alter this answer.
      route = it->second;
    }
    if (route.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(route.delay_ms));
    res.status = route.location.empty() ? route.status : 302;
    if (!route.location.empty()) res.set_header("Location", route.location);
    if (!route.chunked) {
      res.set_content(route.body, "application/octet-stream");
      return;
    }
    // Shared ownership, since the provider runs after this handler has returned and its route is
    // gone.
    auto body = std::make_shared<std::string>(route.body);
    res.set_chunked_content_provider(
        "application/octet-stream", [body](std::size_t offset, httplib::DataSink& sink) {
          if (offset >= body->size()) {
            sink.done();
            return true;
          }
          // A body of 100000 bytes goes out as 65536 and then 34464; the next call finds the
          // offset at the end and finishes.
          const std::size_t n = std::min<std::size_t>(64 * 1024, body->size() - offset);
          return sink.write(body->data() + offset, n);
        });
  });
  s.port = s.server.bind_to_any_port("127.0.0.1");
  s.thread = std::thread([&s] { s.server.listen_after_bind(); });
  while (!s.server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
  // Stopping makes the listening call return; joining first would wait forever.
  state_->server.stop();
  state_->thread.join();
}

void LoopbackServer::Serve(const std::string& path, Route route) {
  std::lock_guard lock(state_->mutex);
  state_->routes[path] = std::move(route);
}

std::string LoopbackServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(state_->port) + path;
}

int LoopbackServer::Hits(const std::string& path) const {
  std::lock_guard lock(state_->mutex);
  const auto it = state_->hits.find(path);
  return it == state_->hits.end() ? 0 : it->second;
}

}  // namespace police::testing
