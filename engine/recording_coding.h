#pragma once
// The block coding that the recording's writer shares with its reader.
#include <cstdint>
#include <string>

#include "engine/recording_format.h"

namespace police::recording {

void PutVarint(std::string& out, std::uint64_t v);
std::string EncodeHeader(const Header& h);
std::string EncodeStart(const SessionStart& s);
// Appends the frame, delta-coded against what the session's previous frame left in `s`.
void EncodeFrame(std::string& out, const Frame& f, FrameCoding& s);

}  // namespace police::recording
