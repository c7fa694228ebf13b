// The cross-promotion feed as the server sends it, and both selections over it. Input: one
// byte of settings (isAd1 ... isAd5, then the back screen's ad limit 0-7), one byte naming the
// installed apps among com.dorvane.p0 ... p7, then the feed text.
// - A parsed feed is nested no deeper than the limit.
// - The reordered main document equals the one built as text: each non-null entry's compact
//   JSON from the last to the first inside {"slots":[...]}, parsed again.
// - Either selection either fails with its problem stated, or its picks keep their rules: one
//   pick per main screen from that screen's entries, never this game, installed apps only on a
//   screen that has nothing else, saved counters within the screen; back-screen picks enough
//   and each app once. Apps are told apart by the package id their store URL names.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "crosspromo/feed_document.h"
#include "crosspromo/feed_entry_text.h"
#include "crosspromo/orvo_manager.h"
#include "engine/package_lister_stand_in.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/test_world.h"

namespace {

using police::FeedDocument;
using police::FeedSlot;
using police::Orvo_Manager;

constexpr int kMaxDepth = 16;

bool SameSlots(const FeedDocument& a, const FeedDocument& b) {
  if (a.slots.size() != b.slots.size()) return false;
  for (std::size_t i = 0; i < a.slots.size(); ++i) {
    const auto &x = a.slots[i], &y = b.slots[i];
    if (x.has_value() != y.has_value()) return false;
    if (x && (x->slotid != y->slotid || x->adurl != y->adurl || x->imgurl != y->imgurl))
      return false;
  }
  return true;
}

FeedDocument Copy(const FeedDocument& doc) { return doc; }

void CheckParse(std::string_view text, const FeedDocument& doc) {
  int deepest = 0;
  const nlohmann::json root = nlohmann::json::parse(
      text,
      [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        deepest = std::max(deepest, depth);
        return true;
      },
      false);
  FUZZ_CHECK(!root.is_discarded());
  // The callback counts the top level as 0; the limit counts it as 1.
  FUZZ_CHECK(deepest < kMaxDepth);

  std::string rebuilt = "{\"slots\":[";
  const nlohmann::json& slots = root.at("slots");
  bool first = true;
  for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
    if (it->is_null()) continue;
    rebuilt += (first ? "" : ",") + it->dump();
    first = false;
  }
  rebuilt += "]}";
  std::string error;
  const std::optional<FeedDocument> again = police::ParseFeedDocument(rebuilt, kMaxDepth, error);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(SameSlots(Copy(doc).Reversed(), *again));
}

// The app a store URL names; see crosspromo/feed_entry_text.h.
std::optional<std::string> App(const std::string& url) { return police::StorePackageId(url); }

void CheckMain(Orvo_Manager& manager, const std::vector<std::string>& installed,
               police::PreferenceStore& prefs) {
  std::vector<bool> skip;
  std::vector<Orvo_Manager::Pick> picks;
  if (!manager.SelectMain(skip, picks)) {
    FUZZ_CHECK(!manager.MainFeedProblem().empty());
    return;
  }
  // Screens in order 1, 2, 3, ...: the screen of each entry, and the eligible ones per screen.
  std::map<int, std::vector<const FeedSlot*>> entries;
  for (const auto& slot : manager.MainRootNode->slots) {
    FUZZ_CHECK(slot && slot->slotid && slot->adurl);
    const std::optional<police::SlotId> id = police::ParseSlotId(*slot->slotid);
    FUZZ_CHECK(id && slot->slotid->size() >= 2 && slot->slotid->ends_with(id->letter));
    entries[id->screen].push_back(&*slot);
  }
  FUZZ_CHECK(picks.size() == entries.size());
  FUZZ_CHECK(entries.empty() || entries.rbegin()->first == static_cast<int>(entries.size()));
  for (const auto& [screen, slots] : entries) {
    const Orvo_Manager::Pick& pick = picks[static_cast<std::size_t>(screen - 1)];
    auto isInstalled = [&](const std::string& url) {
      const std::optional<std::string> app = App(url);
      return app && std::find(installed.begin(), installed.end(), *app) != installed.end();
    };
    std::vector<const FeedSlot*> eligible, admitted;
    for (const FeedSlot* s : slots) {
      if (App(*s->adurl) == manager.BundleID) continue;
      admitted.push_back(s);
      if (!isInstalled(*s->adurl)) eligible.push_back(s);
    }
    const auto& pool = eligible.empty() ? admitted : eligible;
    if (pool.empty()) {
      FUZZ_CHECK(pick.adurl.empty());
      continue;
    }
    FUZZ_CHECK(std::any_of(pool.begin(), pool.end(),
                           [&](const FeedSlot* s) { return *s->adurl == pick.adurl; }));
    FUZZ_CHECK(pick.imgurl.has_value());
    const bool saved[] = {manager.isAd1, manager.isAd2, manager.isAd3, manager.isAd4,
                          manager.isAd5};
    if (screen <= 5 && saved[screen - 1]) {
      const int counter = prefs.GetInt("Orvo_ADSlot_" + std::to_string(screen - 1), -1);
      FUZZ_CHECK(counter >= 0 && counter < static_cast<int>(pool.size()));
      FUZZ_CHECK(*pool[static_cast<std::size_t>(counter)]->adurl == pick.adurl);
    }
  }
}

void CheckBackscreen(Orvo_Manager& manager) {
  std::vector<Orvo_Manager::Pick> picks;
  if (!manager.SelectBackscreen(false, picks)) {
    FUZZ_CHECK(!manager.BackscreenFeedProblem().empty());
    return;
  }
  FUZZ_CHECK(picks.size() >= static_cast<std::size_t>(manager.Backscreen_AdLimit));
  for (std::size_t i = 0; i < picks.size(); ++i) {
    const std::optional<std::string> app = App(picks[i].adurl);
    if (!app) {
      FUZZ_CHECK(i + 1 == picks.size());
      continue;
    }
    for (std::size_t j = i + 1; j < picks.size(); ++j) FUZZ_CHECK(App(picks[j].adurl) != app);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 8192) return 0;
  const std::string_view text = police::fuzz::Text(data + 2, size - 2);
  std::string error;
  std::optional<FeedDocument> doc = police::ParseFeedDocument(text, kMaxDepth, error);
  if (!doc) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  CheckParse(text, *doc);

  police::testing::TestWorld tw;
  tw.app.Platform(police::RunningPlatform::Android);
  police::PackageListerStandIn bridge(tw.world);
  tw.world.AddSystem(bridge);
  std::vector<std::string> installed;
  for (int i = 0; i < 8; ++i)
    if (data[1] >> i & 1) installed.push_back("com.dorvane.p" + std::to_string(i));
  bridge.InstalledPackages(installed);

  auto& manager = tw.Object("Orvo").Add<Orvo_Manager>();
  manager.isAd1 = data[0] & 1;
  manager.isAd2 = data[0] & 2;
  manager.isAd3 = data[0] & 4;
  manager.isAd4 = data[0] & 8;
  manager.isAd5 = data[0] & 16;
  manager.Backscreen_AdLimit = data[0] >> 5;
  manager.UpdateInstalledPackages();
  FUZZ_CHECK(manager.InstalledApps() == installed);
  manager.BackscreenRootNode = Copy(*doc);
  manager.MainRootNode = std::move(*doc).Reversed();
  // Two passes: the second reads the counters the first saved.
  for (int pass = 0; pass < 2; ++pass) {
    CheckMain(manager, installed, tw.prefs);
    CheckBackscreen(manager);
  }
  return 0;
}
