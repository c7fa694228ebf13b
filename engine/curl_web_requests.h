#pragma once
// Web requests over libcurl. Every request is a transfer of one multi handle that advances only
// when the engine polls it, once per frame at the input step: no thread of its own, and game
// code sees a request finish between two frames, never inside one.
#include <memory>
#include <string>
#include <vector>

#include "platform/web_request.h"
#include "platform/world.h"

namespace police {

// True when the URL's host lies in the reserved .invalid domain (trailing dot and case ignored).
bool NamesReservedInvalidHost(const std::string& url);

class CurlWebRequests final : public EngineSystem, public WebRequests {
 public:
  // Add it with world.AddSystem; it takes itself out of the world when destroyed.
  explicit CurlWebRequests(World& world);
  ~CurlWebRequests() override;
  CurlWebRequests(const CurlWebRequests&) = delete;
  CurlWebRequests& operator=(const CurlWebRequests&) = delete;

  std::shared_ptr<const WebRequest> Get(const std::string& url,
                                        const WebRequestLimits& limits) override;

  void DeliverInput() override;
  // Each frame's poll waits, in wall time and within the requests' own time-outs, until every
  // request has finished: how fast the network answers then never moves the frame on which a
  // request ends, so a play repeats frame for frame.
  void AnswerWithinAFrame(bool on) { within_a_frame_ = on; }
  // Advances every request without waiting.
  void Poll();
  // Waits up to `seconds` of wall time for network activity, then polls: for a program or a
  // test that steps frames faster than a server answers.
  void Wait(double seconds);
  std::size_t InFlight() const { return transfers_.size(); }

 private:
  struct Transfer;
  void Finish(Transfer& transfer, int code);

  World& world_;
  void* multi_;
  std::vector<std::shared_ptr<Transfer>> transfers_;
  bool within_a_frame_ = false;
};

}  // namespace police
