/*
 * Runs web requests on one libcurl multi handle. Get checks the URL, sets up an easy handle and
 * lists the Transfer; data moves only when Poll drives the multi handle, from DeliverInput or
 * Wait. Write gathers the body under the size cap, then Finish settles the error text, closes the
 * easy handle and marks the transfer done, and Poll drops it from the list. The caller's shared
 * pointer keeps the result readable after that.
 */
#include "engine/curl_web_requests.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace police {

std::string UrlScheme(const std::string& url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(std::tolower(u));
  }
  return std::isalpha(static_cast<unsigned char>(scheme[0])) ? scheme : std::string{};
}

// The host is lowered and loses one trailing dot before the test, so "Shop.Invalid." matches while
// "myinvalid" does not. A URL libcurl cannot parse gives false, which leaves the transfer itself
// to report the error.
bool NamesReservedInvalidHost(const std::string& url) {
  CURLU* parsed = curl_url();
  char* host = nullptr;
  bool reserved = false;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
    std::string name = host;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!name.empty() && name.back() == '.') name.pop_back();
    reserved = name == "invalid" || name.ends_with(".invalid");
  }
  curl_free(host);
  curl_url_cleanup(parsed);
  return reserved;
}

struct CurlWebRequests::Transfer final : WebRequest {
  bool IsDone() const override { return done; }
  const std::string& Error() const override { return error; }
  const std::string& Body() const override { return body; }

  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const std::size_t n = size * count;
    // The cap is kept here: the size limit of libcurl does not stop a body of unknown length.
    if (t.body.size() + n > t.max_bytes) {
      t.over_cap = true;
      // Taking fewer bytes than offered makes libcurl abort with a write error; over_cap lets
      // Finish tell this from other failures.
      return 0;
    }
    if (t.body.empty()) {
      // One allocation for a body of known length (files, most servers), within the cap.
      curl_off_t length = -1;
      curl_easy_getinfo(t.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      if (length > 0)
        t.body.reserve(std::min<std::size_t>(static_cast<std::size_t>(length), t.max_bytes));
    }
    t.body.append(data, n);
    return n;
  }

  CURL* easy = nullptr;
  std::string scheme;
  std::string body;
  std::string error;
  std::size_t max_bytes = 0;
  bool over_cap = false;
  bool done = false;
  char error_buffer[CURL_ERROR_SIZE] = {};
};

CurlWebRequests::CurlWebRequests(World& world) : world_(world) {
  static std::once_flag once;
  // The global set-up is per process, so several instances share a single call.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
}

CurlWebRequests::~CurlWebRequests() {
  // Callers may still hold these requests, so each is marked done with an error instead of looking
  // in progress forever. The easy handles leave the multi handle and are closed before it is
  // cleaned up.
  for (auto& t : transfers_) {
    curl_multi_remove_handle(multi_, t->easy);
    curl_easy_cleanup(t->easy);
    t->easy = nullptr;
    t->error = "cancelled";
    t->done = true;
  }
  curl_multi_cleanup(multi_);
  world_.RemoveSystem(*this);
}

std::shared_ptr<const WebRequest> CurlWebRequests::Get(const std::string& url,
                                                       const WebRequestLimits& limits) {
  auto t = std::make_shared<Transfer>();
  t->scheme = UrlScheme(url);
  t->max_bytes = limits.max_body_bytes;
  // A refused request comes back already done and is not listed, so it has no easy handle to
  // close.
  if (t->scheme != "http" && t->scheme != "https" && t->scheme != "file") {
    t->error = "unsupported URL scheme";
    t->done = true;
    return t;
  }
  // A name under .invalid never resolves; asking the resolver anyway costs its whole time-out
  // offline, and the engine's shutdown would wait for that lookup.
  if (NamesReservedInvalidHost(url)) {
    t->error = "host name in the reserved .invalid domain never resolves";
    t->done = true;
    return t;
  }
  t->easy = curl_easy_init();
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,file");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  // file is left out here, so a web server cannot redirect a request to a local file.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(limits.connect_timeout_seconds * 1000));
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total_timeout_seconds * 1000));
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body_bytes));
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // A transfer cancelled at shutdown does not wait for a name lookup still in progress.
  curl_easy_setopt(e, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(e, CURLOPT_BUFFERSIZE, 128L * 1024);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "police-game");
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error_buffer);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  // libcurl keeps raw pointers to the Transfer. They stay valid if the caller drops its result,
  // because transfers_ shares ownership until Finish has closed the easy handle.
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_multi_add_handle(multi_, e);
  transfers_.push_back(t);
  return t;
}

void CurlWebRequests::Finish(Transfer& t, int code) {
  // The cap is tested first, since a body stopped by Write arrives here as a plain write error.
  if (t.over_cap || code == CURLE_FILESIZE_EXCEEDED) {
    t.error = "body larger than " + std::to_string(t.max_bytes) + " bytes";
  } else if (code != CURLE_OK) {
    t.error = t.error_buffer[0] ? t.error_buffer : curl_easy_strerror(static_cast<CURLcode>(code));
  } else if (t.scheme != "file") {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    // libcurl reports success for an HTTP error page, so the status is read separately. The body
    // received stays available beside the error.
    if (status >= 400) t.error = "HTTP status " + std::to_string(status);
  }
  curl_multi_remove_handle(multi_, t.easy);
  curl_easy_cleanup(t.easy);
  t.easy = nullptr;
  t.done = true;
}

void CurlWebRequests::Poll() {
  if (transfers_.empty()) return;
  int running = 0;
  curl_multi_perform(multi_, &running);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    // The result is passed by value because the message is no longer valid once Finish removes the
    // handle.
    if (t) Finish(*t, msg->data.result);
  }
  // Erased only after the loop, so the list still owns every Transfer that a message points to.
  std::erase_if(transfers_, [](const auto& t) { return t->done; });
}

void CurlWebRequests::DeliverInput() {
  Poll();
  while (within_a_frame_ && !transfers_.empty()) Wait(0.05);
}

void CurlWebRequests::Wait(double seconds) {
  if (transfers_.empty()) return;
  // Returns early on network activity. A negative wait becomes zero, and 0.05 seconds becomes 50
  // ms.
  curl_multi_poll(multi_, nullptr, 0, static_cast<int>(std::max(0.0, seconds) * 1000), nullptr);
  Poll();
}

}  // namespace police
