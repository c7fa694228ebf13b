#pragma once
// A feed server on 127.0.0.1 for the tests, on a port of its own, in a thread of its own.
// Routes can be set and changed while it runs; every request is counted per path.
#include <memory>
#include <string>

namespace police::testing {

struct Route {
  std::string body;
  int status = 200;
  int delay_ms = 0;      // before answering
  bool chunked = false;  // no Content-Length: the body comes in pieces
  std::string location;  // a redirect target (with status 302)
};

class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  void Serve(const std::string& path, Route route);
  void Serve(const std::string& path, std::string body) {
    Route route;
    route.body = std::move(body);
    Serve(path, std::move(route));
  }
  std::string Url(const std::string& path) const;
  int Hits(const std::string& path) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace police::testing
