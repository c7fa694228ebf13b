/*
 * Keeps one constant table of clip names, lengths in seconds and loop flags, and offers it whole
 * or by name. Both functions point into that static table, so their results stay valid for the
 * whole run.
 */
#include "content/sound_catalogue.h"

namespace police {

namespace {
constexpr SoundCatalogueEntry kClips[] = {
    // The sound manager's effects.
    {"click", 0.15, false},
    {"panel", 0.3, false},
    {"purchase_success", 0.8, false},
    {"purchase_failed", 0.6, false},
    {"cash", 0.5, false},
    {"camera_move", 1.0, false},
    {"mission_complete", 2.0, false},
    {"mission_failed", 2.0, false},
    {"start", 1.0, false},
    {"wooden_crash", 0.7, false},
    // The daily chests.
    {"chest_coins", 1.2, false},
    {"chest_jackpot", 1.2, false},
    // The vehicles and the menu's backdrop.
    {"siren", 4.0, true},
    {"menu_siren", 4.0, true},
    {"engine", 1.0, true},
    {"door_open", 0.6, false},
    {"door_close", 0.6, false},
    // Music.
    {"music_menu", 8.0, true},
    {"music_gameplay", 8.0, true},
};
}  // namespace

std::span<const SoundCatalogueEntry> SoundCatalogue() { return kClips; }

// Scans in table order for an exact, case-sensitive match; if a name were listed twice, the first
// entry would win.
const SoundCatalogueEntry* FindSoundCatalogueEntry(std::string_view name) {
  for (const SoundCatalogueEntry& e : kClips)
    if (e.name == name) return &e;
  return nullptr;
}

}  // namespace police
