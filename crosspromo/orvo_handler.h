#pragma once
// One house-ad slot: shows the texture of one banner of one feed, reloads it after every
// completion of that feed, and opens the banner's store page when clicked. A store URL opens
// only when it is an http, https or store-scheme URL; anything else is logged and ignored.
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
  void LoadTexture();
};

}  // namespace police
