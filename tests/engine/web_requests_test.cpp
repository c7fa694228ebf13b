// Web requests to a name in the reserved .invalid domain fail at once, without a lookup: offline,
// the resolver would hold the request for its whole time-out and the engine's shutdown with it.
#include <gtest/gtest.h>

#include "engine/curl_web_requests.h"
#include "tests/support/test_world.h"

namespace police::testing {
namespace {

TEST(WebRequests, OnlyHostsOfTheInvalidDomainAreReserved) {
  struct Case {
    const char* url;
    bool reserved;
  };
  const Case cases[] = {
      {"http://feed.invalid/ad/1.json", true},
      {"https://FEED.Invalid./banner.png?2", true},
      {"http://invalid/", true},
      {"http://a.b.invalid:8080/x", true},
      {"http://invalid.example/x", false},
      {"http://notinvalid/x", false},
      {"http://feed.invalidx/x", false},
      {"http://127.0.0.1:1/feed.invalid", false},
      {"file:///tmp/feed.invalid", false},
      {"not a url", false},
  };
  for (const Case& c : cases) EXPECT_EQ(NamesReservedInvalidHost(c.url), c.reserved) << c.url;
}

TEST(WebRequests, AReservedNameFailsInsideTheCallWithNothingLeftInFlight) {
  TestWorld t;
  CurlWebRequests web(t.world);
  t.world.AddSystem(web);
  auto request = web.Get("http://feed.invalid/ad/1.json", {});
  ASSERT_TRUE(request->IsDone());
  EXPECT_NE(request->Error().find(".invalid"), std::string::npos) << request->Error();
  EXPECT_EQ(web.InFlight(), 0u);
  t.Frames(3);
  EXPECT_TRUE(request->Body().empty());
}

}  // namespace
}  // namespace police::testing
