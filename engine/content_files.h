#pragma once
// Where the files shipped in content/ (the embedded cross-promotion feed and its banners) are
// found, from any working directory: first the install tree next to the running program
// (<program dir>/../share/police-game), then the install directory compiled in, then the
// source tree's content/ folder compiled in (for a build tree). A folder counts when it holds
// crosspromo/ad/1.json.
#include <string>

namespace police {

// The folder; empty when none of the three holds the content.
std::string ContentDirectory();
// The file:/// URL of the embedded feed document; empty when the content is not found.
std::string EmbeddedFeedUrl();
// The folder of the game's clips, found the same way (installed as share/police-game/sounds,
// in a build tree where the build made them); a folder counts when it holds clips.txt. Empty
// when none does.
std::string SoundDirectory();

}  // namespace police
