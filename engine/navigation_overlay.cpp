/*
 * Copies the player's yaw and position each frame, keeping the last values while there is no
 * player.
 */
#include "platform/navigation_overlay.h"

namespace police {

void NavigationOverlay::OnEveryFrame() {
  const SceneObject* player = player_.Get();
  if (player == nullptr) return;
  heading_ = player->Yaw();
  map_centre_ = player->Position();
}

}  // namespace police
