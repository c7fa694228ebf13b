#pragma once
// The options of `police-game feed`, the publisher's preview of a cross-promotion feed.
#include <string>
#include <vector>

namespace police {

struct FeedOptions {
  std::string url;  // empty: the embedded feed
  std::vector<std::string> installed;
  int passes = 1;
  std::vector<int> is_ad;            // screens whose rotation counter is saved
  std::string bundle_id;             // empty: the game's own
  int limit = 3;                     // back-screen banners
  std::vector<int> include_screens;  // empty: all
  std::string data_dir;              // empty: a temporary directory, removed afterwards
  bool json = false;
};

// Runs the manager against the feed for the passes and prints them. Exit status 0 when both
// feeds are ready at the end, 1 otherwise, 3 when another run holds the data directory.
int RunFeedCommand(const FeedOptions& options);

}  // namespace police
