#pragma once
// One house-ad slot: shows the texture of one banner of one feed, reloads it after every
// completion of that feed, and opens the banner's store page when clicked. A store URL opens
// only when it is an http, https or store-scheme URL; anything else is logged and ignored.
//
// The slot takes the banner's texture and store URL together, in one frame, and a click opens
// the URL that came with the texture on show: after a completion the feed's lists hold the new
// choice a frame or two before the slot shows it, and a click in between must not open another
// app under the old app's picture. A slot that shows no banner (nothing loaded yet, or a blank
// texture) ignores clicks. A slot whose banner number the feed has no banner for asks once per
// completion of the feed, not every frame.
#include "platform/behaviour.h"
#include "platform/handle.h"
#include "platform/ui_texture_image.h"

namespace police {

class Orvo_Handler : public Behaviour {
 public:
  static constexpr const char* kFncBtnPress = "FncBtnPress";
  // The store app's own link scheme.
  static constexpr const char* kStoreScheme = "store";

  // Settings.
  int bannerID = 1;
  bool backscreen_ad = false;

  // State.
  bool textureSet = false;
  float LastUpdated = 0;
  Handle<TextureImage> TextureOrvo;

  void OnCreation() override;
  void OnFirstFrame() override;
  void OnEveryFrame() override;
  void FncBtnPress();
  const OperationTable& Operations() const override;

  static bool OpensAsStoreUrl(const std::string& url);

 private:
  bool FeedReady() const;
  float FeedLastUpdated() const;
  void LoadTexture();

  std::string shown_url_;  // the store URL of the banner on show; empty: a click opens nothing
  float asked_at_ = -1;    // the completion of the feed that the slot last asked for its banner
};

}  // namespace police
