#pragma once
// The check of a content folder that `police-game check` prints and that every command playing
// or showing the game passes before it starts: the catalogue files (content/catalogue_files.h),
// then each scene built from them, through the same content checks the scenes are held to.
#include <string>

#include "content/catalogue_files.h"

namespace police {

// The shipped folder found beside the program (share/police-game/catalogue, or the source
// tree's content/catalogue for a build tree); empty when there is none.
std::string ShippedContentFolder();

// A scene's fault is named by the catalogue entry it comes from where the fault names one.
// `trustShipped`: files the same as the compiled-in copy skip the scene checks, which the build's
// tests hold that copy to (a play's start stays quick).
CatalogueLoad CheckContentFolder(const std::string& folder, bool trustShipped = false);

}  // namespace police
