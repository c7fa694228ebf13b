// The writer owns the file of a recording being made and the chunk of frames not yet written:
// each block reaches the file once it is whole, so a kill loses at most the chunk in flight.
#include <zlib.h>

#include <cerrno>
#include <cstring>

#include "engine/recording_coding.h"
#include "engine/recording_format.h"

namespace police::recording {

Writer::~Writer() { Close(); }

bool Writer::Open(const std::string& path, const Header& header, std::string& error) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    error = "cannot write the recording " + path + ": " + std::strerror(errno);
    return false;
  }
  // Until the first block goes out, memory_ holds the magic and version, and Block puts them in
  // front of the header so that all three reach the file in one write. With OpenInMemory, memory_
  // is instead the whole recording and keeps growing.
  std::string start(kMagic);
  PutVarint(start, kFormatVersion);
  memory_ = start;
  Block('H', EncodeHeader(header));
  if (error_.empty()) return true;
  error = error_;
  return false;
}

void Writer::OpenInMemory(const Header& header) {
  in_memory_ = true;
  memory_ = std::string(kMagic);
  PutVarint(memory_, kFormatVersion);
  Block('H', EncodeHeader(header));
}

void Writer::Block(char tag, const std::string& payload) {
  std::string block(1, tag);
  PutVarint(block, payload.size());
  block += payload;
  if (in_memory_) {
    memory_ += block;
    return;
  }
  if (file_ == nullptr) return;
  if (!memory_.empty()) {
    block.insert(0, memory_);  // the magic, before the header
    memory_.clear();
  }
  // Flushing after every block hands it to the system at once instead of leaving it in stdio's
  // buffer. Only the first failure is kept, since later ones usually follow from it.
  if (std::fwrite(block.data(), 1, block.size(), file_) != block.size() ||
      std::fflush(file_) != 0) {
    if (error_.empty()) error_ = std::string("cannot write the recording: ") + std::strerror(errno);
  }
}

// Frames still pending belong to the previous session, so they must be written ahead of the new
// 'S' block. The coding state starts afresh here and not at chunk boundaries, so a chunk's frames
// may depend on those of earlier chunks in the session.
void Writer::BeginSession(const SessionStart& start) {
  FlushChunk();
  Block('S', EncodeStart(start));
  coding_ = {};
  coding_.clock = start.clock;
}

void Writer::AddFrame(const Frame& frame) {
  EncodeFrame(chunk_, frame, coding_);
  ++frames_;
  if (++chunk_frames_ >= kFramesPerChunk) FlushChunk();
}

void Writer::FlushChunk() {
  if (chunk_frames_ == 0) return;
  // compressBound gives the worst-case size; compress2 then lowers packedSize to the bytes used,
  // and the resize trims the rest.
  uLongf packedSize = compressBound(static_cast<uLong>(chunk_.size()));
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
            reinterpret_cast<const Bytef*>(chunk_.data()), static_cast<uLong>(chunk_.size()), 9);
  packed.resize(packedSize);
  std::string payload;
  // The unpacked size is stored because a zlib stream does not carry it, and a reader needs it to
  // size its buffer.
  PutVarint(payload, chunk_frames_);
  PutVarint(payload, chunk_.size());
  payload += packed;
  Block('F', payload);
  chunk_.clear();
  chunk_frames_ = 0;
}

void Writer::EndSession() {
  FlushChunk();
  Block('E', {});
}

// Repeated calls, including the destructor's, write no second 'Z' block and just report the result
// again.
bool Writer::Close() {
  if (closed_ || (file_ == nullptr && !in_memory_)) return error_.empty();
  closed_ = true;
  FlushChunk();
  Block('Z', {});
  if (file_ != nullptr) {
    if (std::fclose(file_) != 0 && error_.empty())
      error_ = std::string("cannot write the recording: ") + std::strerror(errno);
    file_ = nullptr;
  }
  return error_.empty();
}

}  // namespace police::recording
