/*
 * Defines the shared colours as compile-time RGBA constants that any source file can include
 * without clashing definitions. They are all opaque; code that wants a colour to shine through
 * lowers the alpha of a copy, as the glow at the door spots does with kGuidance.
 */
#pragma once
// The colours of the window and the map, in one place so that the tests check the same ones.
#include <SDL.h>

namespace police::palette {

inline constexpr SDL_Color kGround{118, 150, 96, 255};
inline constexpr SDL_Color kRoad{64, 66, 72, 255};
// Drawn only from 2 pixels a metre upwards, where a road is wide enough to show it.
inline constexpr SDL_Color kRoadLine{200, 200, 190, 255};
inline constexpr SDL_Color kBuilding{176, 160, 142, 255};
inline constexpr SDL_Color kTree{44, 104, 52, 255};
inline constexpr SDL_Color kBench{120, 84, 50, 255};
inline constexpr SDL_Color kLampPost{230, 220, 120, 255};
inline constexpr SDL_Color kSolid{150, 150, 160, 255};
inline constexpr SDL_Color kZone{250, 200, 40, 255};
inline constexpr SDL_Color kCheckpoint{40, 210, 230, 255};
inline constexpr SDL_Color kPickUp{120, 255, 90, 255};
inline constexpr SDL_Color kBox{166, 110, 50, 255};
inline constexpr SDL_Color kStone{128, 124, 120, 255};
// Used for an outline, so the ground inside a pen keeps its own colour.
inline constexpr SDL_Color kPen{240, 240, 230, 255};
inline constexpr SDL_Color kAnimal{236, 150, 180, 255};
inline constexpr SDL_Color kPlayerCar{30, 90, 230, 255};
// For a vehicle that is not recognised as the player's.
inline constexpr SDL_Color kOtherCar{200, 40, 40, 255};
// Also the small dot that shows which way the officer faces.
inline constexpr SDL_Color kWindscreen{200, 230, 255, 255};
inline constexpr SDL_Color kOfficer{20, 30, 110, 255};
// Painted twice at a door spot: thinned for the glow, then solid for the middle.
inline constexpr SDL_Color kGuidance{255, 120, 0, 255};

inline constexpr SDL_Color kScreen{28, 34, 48, 255};  // behind scenes without ground
inline constexpr SDL_Color kHud{16, 20, 28, 255};
inline constexpr SDL_Color kPanel{36, 52, 86, 255};
inline constexpr SDL_Color kPanelEdge{120, 160, 230, 255};
inline constexpr SDL_Color kButton{58, 110, 190, 255};
inline constexpr SDL_Color kButtonOff{72, 78, 90, 255};
inline constexpr SDL_Color kGaugeBack{50, 50, 56, 255};
inline constexpr SDL_Color kGauge{250, 180, 30, 255};
inline constexpr SDL_Color kText{240, 240, 240, 255};
inline constexpr SDL_Color kTextDim{170, 176, 190, 255};
inline constexpr SDL_Color kAdvert{22, 26, 38, 255};  // a full-screen advert
inline constexpr SDL_Color kAdvertBanner{245, 245, 240, 255};
inline constexpr SDL_Color kAdvertText{40, 40, 48, 255};  // on a banner
inline constexpr SDL_Color kAdBadge{250, 196, 40, 255};
inline constexpr SDL_Color kHint{250, 220, 120, 255};

}  // namespace police::palette
