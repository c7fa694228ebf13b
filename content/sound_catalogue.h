#pragma once
// Every clip the scenes name, with the length the scenes give it. The clip generator
// (tools/make_clips.cpp) makes one file of that length for each; a test holds the scenes to
// this list, so a clip added to a scene without a file fails the build's tests.
#include <span>
#include <string_view>

namespace police {

struct SoundCatalogueEntry {
  std::string_view name;
  double seconds;
  bool loops;  // made to repeat without a seam
};

std::span<const SoundCatalogueEntry> SoundCatalogue();
// Nullptr when no clip has that name.
const SoundCatalogueEntry* FindSoundCatalogueEntry(std::string_view name);

}  // namespace police
