/*
 * Shows one banner of Orvo_Manager by polling it. OnEveryFrame compares LastUpdated with the
 * feed's completion time and clears textureSet after a new completion; LoadTexture then takes the
 * texture and its store URL and sets the flag again. FncBtnPress uses only the URL kept by that
 * load.
 */
#include "crosspromo/orvo_handler.h"

#include "crosspromo/orvo_manager.h"
#include "platform/scene_object.h"
#include "platform/world.h"

namespace police {

void Orvo_Handler::OnCreation() {
  // The image stays transparent until LoadTexture turns it white, so a slot without a banner draws
  // no blank square.
  TextureOrvo = Object().Component<TextureImage>();
  if (!textureSet && TextureOrvo) TextureOrvo->Colour(Colour::Clear());
}

void Orvo_Handler::OnFirstFrame() {
  if (!textureSet) LoadTexture();
}

void Orvo_Handler::OnEveryFrame() {
  if (!textureSet) LoadTexture();
  // FeedLastUpdated dereferences the manager, so this check has to come before it.
  if (!Orvo_Manager::Instance) return;
  if (LastUpdated <= FeedLastUpdated()) {
    LastUpdated = static_cast<float>(GetWorld().Time().Now());
    textureSet = false;
  }
}

bool Orvo_Handler::FeedReady() const {
  const Orvo_Manager* manager = Orvo_Manager::Instance.Get();
  return manager && (backscreen_ad ? manager->Backscreen_OrvoReady() : manager->Main_OrvoReady());
}

float Orvo_Handler::FeedLastUpdated() const {
  const Orvo_Manager& manager = *Orvo_Manager::Instance;
  return backscreen_ad ? manager.BackscreenLastUpdated() : manager.MainLastUpdated();
}

void Orvo_Handler::LoadTexture() {
  if (!FeedReady()) return;
  const float completion = FeedLastUpdated();
  if (completion == asked_at_) return;
  asked_at_ = completion;
  Orvo_Manager& manager = *Orvo_Manager::Instance;
  if (!manager.GetAdTexture(bannerID, backscreen_ad)) return;
  TexturePtr texture = manager.GetAdTexture(bannerID, backscreen_ad);
  // Blank is recognised by pointer: only the one shared blank texture empties the URL and so
  // disables the click.
  shown_url_ =
      texture != Orvo_Manager::BlankTexture() ? manager.GetAdURL(bannerID, backscreen_ad) : "";
  if (TextureOrvo) {
    TextureOrvo->Texture(std::move(texture));
    TextureOrvo->Colour(Colour::White());
  }
  textureSet = true;
}

bool Orvo_Handler::OpensAsStoreUrl(const std::string& url) {
  const std::string scheme = UrlScheme(url);
  return scheme == "http" || scheme == "https" || scheme == kStoreScheme;
}

void Orvo_Handler::FncBtnPress() {
  GetWorld().GetLog().Info(Object().Name() + ": I am clicked.");
  if (!FeedReady() || shown_url_.empty()) return;
  if (!OpensAsStoreUrl(shown_url_)) {
    GetWorld().GetLog().Info(Object().Name() + ": store URL refused: " + shown_url_);
    return;
  }
  GetWorld().App().OpenUrl(shown_url_);
}

const OperationTable& Orvo_Handler::Operations() const {
  static const OperationTable table{{Bind<&Orvo_Handler::FncBtnPress>(kFncBtnPress)},
                                    &Behaviour::Operations()};
  return table;
}

}  // namespace police
