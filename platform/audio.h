#pragma once
// Everything game code uses of the audio: clips, sources, mixers and the listener.
#include "platform/sound_clip.h"
#include "platform/sound_listener.h"
#include "platform/sound_mixer.h"
#include "platform/sound_source.h"
