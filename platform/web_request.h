#pragma once
// Web requests: an HTTP GET or a read of a "file:///" URL. A request completes in the
// background; the engine advances every request once per frame, at the input step, so game code
// waits for one with a condition on IsDone() and sees it change only between frames.
//
// Everything a request brings back is outside input: every request carries its own caps
// (body bytes, connect and total time). A body past its cap ends the request with an error.
// Redirects are followed only to http and https URLs.
#include <cstddef>
#include <memory>
#include <string>

namespace police {

struct WebRequestLimits {
  std::size_t max_body_bytes = 1 << 20;
  double connect_timeout_seconds = 5.0;
  double total_timeout_seconds = 20.0;
};

class WebRequest {
 public:
  virtual ~WebRequest() = default;
  virtual bool IsDone() const = 0;
  // Empty unless the request failed (no connection, time-out, cap, HTTP status 400 or above,
  // unreadable file). Set once IsDone().
  virtual const std::string& Error() const = 0;
  // The body as received, also after an error (whatever came back).
  virtual const std::string& Body() const = 0;
};

class WebRequests {
 public:
  virtual ~WebRequests() = default;
  // Starts a request for an http, https or file URL; any other URL fails at once.
  virtual std::shared_ptr<const WebRequest> Get(const std::string& url,
                                                const WebRequestLimits& limits) = 0;
};

// The scheme of a URL, lower-cased ("http", "file"); empty when it has none.
std::string UrlScheme(const std::string& url);

}  // namespace police
