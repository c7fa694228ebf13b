#include "app/ad_screens.h"

#include "content/ads_manager_object.h"

namespace police {

namespace {
// A video comes up on the frame after the show; a network that has none shows nothing.
constexpr double kVideoComesUpWithin = 1.0;
constexpr double kLongestVideo = 60.0;
// The reward reaches the game at the start of the frame after the network reports it.
constexpr int kRewardFrames = 2;
}  // namespace

bool AdScreens::Covered() const {
  if (sdk_ && sdk_->FullScreenAdOnScreen()) return true;
  if (!overlay_) overlay_ = LoadingAdvertPanel(world_);
  const SceneObject* overlay = overlay_.Get();
  return overlay && overlay->IsActiveInHierarchy();
}

bool AdScreens::SitThrough(double maxSeconds) {
  return !Covered() || runner_.RunUntil([this] { return !Covered(); }, maxSeconds);
}

bool AdScreens::WatchVideo() {
  if (!sdk_ ||
      !runner_.RunUntil([this] { return sdk_->FullScreenAdOnScreen(); }, kVideoComesUpWithin))
    return false;
  SitThrough(kLongestVideo);
  runner_.RunFrames(kRewardFrames);
  return true;
}

}  // namespace police
