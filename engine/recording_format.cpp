// The coding of each block both ways, and the reader: a damaged or cut file is read up to its
// last whole block and never makes the reader allocate more than a chunk can hold.
#include "engine/recording_format.h"

#include <zlib.h>

#include <bit>
#include <cmath>

#include "engine/recording_coding.h"

namespace police::recording {

namespace {

// A frame's leading byte: which parts follow.
constexpr std::uint8_t kHasInputs = 1 << 0;
constexpr std::uint8_t kHasAxes = 1 << 1;
constexpr std::uint8_t kHasStep = 1 << 2;
constexpr std::uint8_t kHasClock = 1 << 3;
constexpr std::uint8_t kHasAnswers = 1 << 4;
// The parts follow the leading byte in the order of these bits. A checkpoint comes after them
// without a bit of its own. DecodeFrame refuses a byte of 1 << 6 or more, so a new bit needs that
// limit raised too.
constexpr std::uint8_t kHasDigests = 1 << 5;

// A chunk never inflates past this: the reader refuses larger claims before allocating.
constexpr std::size_t kMaxChunkBytes = 16u << 20;

}  // namespace

// Seven bits go into each byte, lowest group first, and the high bit says that another byte
// follows: 300 becomes 0xAC 0x02. Zero still takes one byte, and the largest value takes ten.
void PutVarint(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

namespace {
// Folds the sign into the lowest bit, so small values of either sign stay short: 0, -1, 1, -2
// become 0, 1, 2, 3. The shift is done unsigned because v may be any 64-bit value.
void PutSigned(std::string& out, std::int64_t v) {
  PutVarint(out, (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
}
// Lowest byte first, by shifting, so the file does not depend on the machine's byte order.
void PutFixed(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutString(std::string& out, std::string_view s) {
  PutVarint(out, s.size());
  out.append(s);
}
// 0, 1 and -1 (pedals and keys) take a byte; anything else the float's bits after it.
void PutFloat(std::string& out, float f) {
  // Comparing bits rather than values keeps -0.0 from being taken for 0.0, and a NaN keeps its
  // exact pattern.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
  if (bits == std::bit_cast<std::uint32_t>(0.0f)) return out.push_back(0);
  if (bits == std::bit_cast<std::uint32_t>(1.0f)) return out.push_back(1);
  if (bits == std::bit_cast<std::uint32_t>(-1.0f)) return out.push_back(2);
  out.push_back(3);
  PutFixed(out, bits, 4);
}

// Clock readings from a damaged file may be anything: their sums wrap instead of overflowing.
Ticks Add(Ticks a, Ticks b) {
  return static_cast<Ticks>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

// Floats as integers in the order of their values, so that near values are near integers.
std::int64_t Ordered(float f) {
  const auto bits = std::bit_cast<std::uint32_t>(f);
  return bits >> 31 ? -static_cast<std::int64_t>(bits & 0x7fffffffu) : bits;
}
// Turns Ordered's integer back into a float. The negation is done unsigned and the magnitude cut
// to 31 bits, so even the lowest 64-bit value from a damaged file gives some float and no
// overflow.
float FromOrdered(std::int64_t v) {
  const std::uint64_t u = static_cast<std::uint64_t>(v);
  const auto magnitude = static_cast<std::uint32_t>((v < 0 ? 0 - u : u) & 0x7fffffffu);
  return std::bit_cast<float>(v < 0 ? magnitude | 0x80000000u : magnitude);
}

// An axis moved smoothly (a thumb on the wheel) is told by how far it strays from the line
// through its last two values.
void PutAxis(std::string& out, float f, const std::array<float, 2>& last) {
  const std::size_t mark = out.size();
  PutFloat(out, f);
  // One byte means that f was 0, 1 or -1, which no residual can beat, as that takes a tag and at
  // least one byte more.
  if (out.size() - mark < 5) return;
  // Tag 4 is one that PutFloat does not write, so Reader::Axis can tell the two forms apart. With
  // last values 0.5 and 0.625 the line predicts 0.75; if f is 0.75 the residual is 0 and the axis
  // takes two bytes instead of five.
  std::string residual(1, 4);
  PutSigned(residual, Ordered(f) - (2 * Ordered(last[1]) - Ordered(last[0])));
  // The residual wins while its varint takes three bytes or fewer, that is from -1048576 to
  // 1048575. Beyond that the plain form already written stays.
  if (residual.size() < 5) out.replace(mark, std::string::npos, residual);
}

// Reads with bounds: any read past the end sets failed and yields zeros.
class Reader {
 public:
  // Keeps a view, not a copy: the bytes must outlive the reader and each view that Bytes returns.
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool Failed() const { return failed_; }
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  std::size_t Left() const { return bytes_.size() - pos_; }

  std::uint8_t Byte() {
    if (pos_ >= bytes_.size()) return Fail(), 0;
    return static_cast<std::uint8_t>(bytes_[pos_++]);
  }
  std::uint64_t Varint() {
    std::uint64_t v = 0;
    // Ten bytes at most, with shifts 0 to 63. A tenth byte that still asks for another is damage,
    // so a run of high bits cannot shift past the width of v.
    for (int shift = 0; shift < 64; shift += 7) {
      const std::uint8_t b = Byte();
      if (failed_) return 0;
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) return v;
    }
    return Fail(), 0;
  }
  std::int64_t Signed() {
    const std::uint64_t v = Varint();
    // Undoes PutSigned: 3 gives 1 ^ -1, which is -2.
    return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
  }
  std::uint64_t Fixed(int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint64_t>(Byte()) << (8 * i);
    return v;
  }
  std::string_view Bytes(std::uint64_t n) {
    // Compares with what is left instead of adding n to pos_, a sum that a huge damaged length
    // could wrap around.
    if (n > Left()) return Fail(), std::string_view{};
    const std::string_view s = bytes_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  std::string String() { return std::string(Bytes(Varint())); }
  float Axis(const std::array<float, 2>& last) {
    // Looks at the tag without taking it, so that Float can still read it when it is not a
    // residual.
    if (pos_ < bytes_.size() && bytes_[pos_] == 4) {
      ++pos_;
      // Must be the same prediction as in PutAxis, from the same history, or every later value of
      // the axis comes out wrong.
      const std::int64_t predicted = 2 * Ordered(last[1]) - Ordered(last[0]);
      return FromOrdered(Add(predicted, Signed()));
    }
    return Float();
  }
  float Float() {
    switch (Byte()) {
      case 0:
        return 0.0f;
      case 1:
        return 1.0f;
      case 2:
        return -1.0f;
      case 3:
        return std::bit_cast<float>(static_cast<std::uint32_t>(Fixed(4)));
      // Tag 4 ends here as damage: a residual is accepted for an axis but not for a touch point or
      // a slider, which have no history.
      default:
        return Fail(), 0.0f;
    }
  }
  // A count of items that take at least `each` bytes: more than the bytes left is damage.
  std::uint64_t Count(std::size_t each = 1) {
    // Dividing avoids the overflow that n * each could have. With 10 bytes left and items of at
    // least 5, a count of 3 is refused before anything is read for it.
    const std::uint64_t n = Varint();
    if (n > Left() / each) return Fail(), 0;
    return n;
  }
  // Nothing clears the flag, so a decoder can read a whole record and check once at its end. Its
  // loops check too, to stop adding empty items after damage.
  void Fail() { failed_ = true; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

// The smallest answer takes five bytes: the request, the flags and three empty strings' lengths.
// The Count(5) calls rely on this.
void PutAnswer(std::string& out, const WebAnswer& a) {
  PutVarint(out, a.request);
  out.push_back(static_cast<char>((a.at_once ? 1 : 0) | (a.from_content ? 2 : 0)));
  PutString(out, a.url);
  PutString(out, a.error);
  PutString(out, a.body);
  if (a.from_content) PutFixed(out, a.body_digest, 8);
}
WebAnswer GetAnswer(Reader& in) {
  WebAnswer a;
  a.request = static_cast<std::uint32_t>(in.Varint());
  const std::uint8_t flags = in.Byte();
  // Bits that PutAnswer does not write mean damage.
  if (flags > 3) in.Fail();
  a.at_once = flags & 1;
  a.from_content = flags & 2;
  a.url = in.String();
  a.error = in.String();
  a.body = in.String();
  if (a.from_content) a.body_digest = in.Fixed(8);
  return a;
}

void PutValue(std::string& out, const StoreValue& v) {
  // The variant's index is the tag in the file, so the order of StoreValue's alternatives is part
  // of the format and GetValue's cases follow it.
  out.push_back(static_cast<char>(v.index()));
  if (const int* i = std::get_if<int>(&v)) PutSigned(out, *i);
  if (const float* f = std::get_if<float>(&v)) PutFixed(out, std::bit_cast<std::uint32_t>(*f), 4);
  if (const std::string* s = std::get_if<std::string>(&v)) PutString(out, *s);
}
StoreValue GetValue(Reader& in) {
  switch (in.Byte()) {
    case 0:
      return static_cast<int>(in.Signed());
    case 1:
      return std::bit_cast<float>(static_cast<std::uint32_t>(in.Fixed(4)));
    case 2:
      return in.String();
    default:
      in.Fail();
      return 0;
  }
}

}  // namespace

// Fields carry no names or tags: DecodeHeader must read them in just this order, and any change of
// order or content makes another format.
std::string EncodeHeader(const Header& h) {
  std::string out;
  PutString(out, h.build_version);
  PutString(out, h.kind);
  PutVarint(out, h.settings.size());
  for (const auto& [name, value] : h.settings) {
    PutString(out, name);
    PutString(out, value);
  }
  PutFixed(out, h.content_digest, 8);
  return out;
}

namespace {
Header DecodeHeader(Reader& in) {
  Header h;
  h.build_version = in.String();
  h.kind = in.String();
  const std::uint64_t n = in.Count(2);
  for (std::uint64_t i = 0; i < n && !in.Failed(); ++i) {
    // The name is read in a statement of its own because C++ does not fix the order in which a
    // call's arguments are evaluated; two reads in one call could swap name and value.
    std::string name = in.String();
    h.settings.emplace_back(std::move(name), in.String());
  }
  h.content_digest = in.Fixed(8);
  return h;
}

}  // namespace

std::string EncodeStart(const SessionStart& s) {
  std::string out;
  PutVarint(out, s.day);
  PutVarint(out, s.scene);
  PutSigned(out, s.clock);
  PutVarint(out, s.store.size());
  for (const auto& [key, value] : s.store) {
    PutString(out, key);
    PutValue(out, value);
  }
  PutVarint(out, s.cache.size());
  for (const CacheFile& f : s.cache) {
    PutString(out, f.name);
    PutSigned(out, f.written);
  }
  PutVarint(out, s.answers_before.size());
  for (const WebAnswer& a : s.answers_before) PutAnswer(out, a);
  return out;
}

namespace {
SessionStart DecodeStart(Reader& in) {
  SessionStart s;
  s.day = static_cast<std::uint32_t>(in.Varint());
  s.scene = static_cast<std::uint32_t>(in.Varint());
  s.clock = in.Signed();
  // A store entry takes at least three bytes: the key's length, the value's tag and one byte of
  // value.
  for (std::uint64_t i = 0, n = in.Count(3); i < n && !in.Failed(); ++i) {
    std::string key = in.String();
    s.store.emplace_back(std::move(key), GetValue(in));
  }
  for (std::uint64_t i = 0, n = in.Count(2); i < n && !in.Failed(); ++i) {
    std::string name = in.String();
    s.cache.push_back({std::move(name), in.Signed()});
  }
  for (std::uint64_t i = 0, n = in.Count(5); i < n && !in.Failed(); ++i)
    s.answers_before.push_back(GetAnswer(in));
  return s;
}

void PutPath(std::string& out, const ComponentPath& p) {
  PutVarint(out, p.objects.size());
  for (std::uint32_t i : p.objects) PutVarint(out, i);
  PutVarint(out, p.component);
}
ComponentPath GetPath(Reader& in) {
  ComponentPath p;
  for (std::uint64_t i = 0, n = in.Count(); i < n && !in.Failed(); ++i)
    p.objects.push_back(static_cast<std::uint32_t>(in.Varint()));
  p.component = static_cast<std::uint32_t>(in.Varint());
  return p;
}

void PutInput(std::string& out, const InputEvent& e) {
  using K = InputEvent::Kind;
  // The enumerator's number goes into the file, so kinds can be added at the end but not
  // reordered.
  out.push_back(static_cast<char>(e.kind));
  switch (e.kind) {
    case K::TouchDown:
    case K::TouchMoveTo:
    case K::TouchMoveBy:
      PutSigned(out, e.finger);
      PutFloat(out, e.x);
      PutFloat(out, e.y);
      break;
    case K::TouchUp:
    case K::TouchCancel:
      PutSigned(out, e.finger);
      break;
    case K::Key:
      out.push_back(static_cast<char>(e.key));
      break;
    case K::Slider:
      PutFloat(out, e.x);
      // A slider is a value followed by the same path that a button has.
      [[fallthrough]];
    case K::Button:
      PutPath(out, e.target);
      break;
  }
}
InputEvent GetInput(Reader& in) {
  using K = InputEvent::Kind;
  InputEvent e;
  const std::uint8_t kind = in.Byte();
  // Checked before the cast, against the last kind. A kind added after Slider must move this
  // limit, or the reader refuses it.
  if (kind > static_cast<std::uint8_t>(K::Slider)) {
    in.Fail();
    return e;
  }
  e.kind = static_cast<K>(kind);
  switch (e.kind) {
    case K::TouchDown:
    case K::TouchMoveTo:
    case K::TouchMoveBy:
      e.finger = static_cast<std::int32_t>(in.Signed());
      e.x = in.Float();
      e.y = in.Float();
      break;
    case K::TouchUp:
    case K::TouchCancel:
      e.finger = static_cast<std::int32_t>(in.Signed());
      break;
    case K::Key:
      e.key = in.Byte();
      break;
    case K::Slider:
      e.x = in.Float();
      [[fallthrough]];
    case K::Button:
      e.target = GetPath(in);
      break;
  }
  return e;
}

// The session's real time starts at 0 on its first frame, whatever that frame's step. Call it
// before the frame is counted in s.frames.
double NextReal(const FrameCoding& s, double step) { return s.frames == 0 ? 0.0 : s.real + step; }

}  // namespace

// Works out what changed against `s`, writes those parts, and moves `s` on at the end. DecodeFrame
// makes the same steps in the same order; if the two states ever differ, every later frame of the
// session decodes wrongly.
void EncodeFrame(std::string& out, const Frame& f, FrameCoding& s) {
  const double real = NextReal(s, f.step);
  const Ticks predicted = PredictClock(s.clock, s.real, real);
  std::uint8_t digestsChanged = 0;
  // The mask comes from comparing with the previous digests; the frame's own digests_changed is
  // not consulted. For the axes below, axes_changed is taken as given, less any bits past kAxes,
  // which the reader would refuse.
  for (std::size_t c = 0; c < kCategories; ++c)
    if (f.digests[c] != s.digests[c]) digestsChanged |= static_cast<std::uint8_t>(1u << c);
  std::uint8_t axesChanged = 0;
  for (std::size_t a = 0; a < kAxes; ++a)
    if ((f.axes_changed >> a) & 1) axesChanged |= static_cast<std::uint8_t>(1u << a);
  // A frame with no input or answer, the same step, the predicted clock and unchanged digests is
  // the single byte 0. The step is compared by its bits, so an unchanged NaN counts as the same.
  const std::uint8_t flags =
      (f.inputs.empty() ? 0 : kHasInputs) | (axesChanged ? kHasAxes : 0) |
      (std::bit_cast<std::uint64_t>(f.step) != std::bit_cast<std::uint64_t>(s.step) ? kHasStep
                                                                                    : 0) |
      (f.clock != predicted ? kHasClock : 0) | (f.answers.empty() ? 0 : kHasAnswers) |
      (digestsChanged ? kHasDigests : 0);
  out.push_back(static_cast<char>(flags));
  if (flags & kHasInputs) {
    PutVarint(out, f.inputs.size());
    for (const InputEvent& e : f.inputs) PutInput(out, e);
  }
  if (flags & kHasAxes) {
    out.push_back(static_cast<char>(axesChanged));
    for (std::size_t a = 0; a < kAxes; ++a)
      if ((axesChanged >> a) & 1) PutAxis(out, f.axes[a], s.history[a]);
  }
  if (flags & kHasStep) PutFixed(out, std::bit_cast<std::uint64_t>(f.step), 8);
  if (flags & kHasClock)
    PutSigned(out, static_cast<std::int64_t>(static_cast<std::uint64_t>(f.clock) -
                                             static_cast<std::uint64_t>(predicted)));
  if (flags & kHasAnswers) {
    PutVarint(out, f.answers.size());
    for (const WebAnswer& a : f.answers) PutAnswer(out, a);
  }
  if (flags & kHasDigests) {
    out.push_back(static_cast<char>(digestsChanged));
    for (std::size_t c = 0; c < kCategories; ++c)
      if ((digestsChanged >> c) & 1) out.push_back(static_cast<char>(f.digests[c]));
  }
  ++s.frames;
  // Frames 60, 120 and so on of a session carry the checkpoint. The reader finds it by counting,
  // so eight bytes must be written even when the frame has none.
  if (s.frames % kCheckpointFrames == 0) PutFixed(out, f.checkpoint.value_or(0), 8);
  for (std::size_t a = 0; a < kAxes; ++a)
    if ((axesChanged >> a) & 1) {
      s.axes[a] = f.axes[a];
      // History moves when an axis changes, not on every frame, so a held axis keeps its last two
      // distinct reports. DecodeFrame does likewise.
      s.history[a] = {s.history[a][1], f.axes[a]};
    }
  s.step = f.step;
  s.clock = f.clock;
  s.real = real;
  s.digests = f.digests;
}

namespace {

// On false `s` is as it was before the call, while `f` may be partly filled and should be dropped.
bool DecodeFrame(Reader& in, Frame& f, FrameCoding& s) {
  const std::uint8_t flags = in.Byte();
  if (flags >= 1 << 6) return false;
  if (flags & kHasInputs)
    for (std::uint64_t i = 0, n = in.Count(); i < n && !in.Failed(); ++i)
      f.inputs.push_back(GetInput(in));
  f.axes = s.axes;
  if (flags & kHasAxes) {
    f.axes_changed = in.Byte();
    if (f.axes_changed >= 1 << kAxes) in.Fail();
    for (std::size_t a = 0; a < kAxes; ++a)
      if ((f.axes_changed >> a) & 1) f.axes[a] = in.Axis(s.history[a]);
  }
  // The step must be known before the clock, whose prediction rests on the real time that includes
  // it.
  f.step = flags & kHasStep ? std::bit_cast<double>(in.Fixed(8)) : s.step;
  const double real = NextReal(s, f.step);
  f.clock = PredictClock(s.clock, s.real, real);
  if (flags & kHasClock) f.clock = Add(f.clock, in.Signed());
  if (flags & kHasAnswers)
    for (std::uint64_t i = 0, n = in.Count(5); i < n && !in.Failed(); ++i)
      f.answers.push_back(GetAnswer(in));
  f.digests = s.digests;
  if (flags & kHasDigests) {
    f.digests_changed = in.Byte();
    if (f.digests_changed >= 1 << kCategories) in.Fail();
    for (std::size_t c = 0; c < kCategories; ++c)
      if ((f.digests_changed >> c) & 1) f.digests[c] = in.Byte();
  }
  // Adds one because EncodeFrame counts the frame before it tests for a checkpoint, while here it
  // is not counted yet.
  if ((s.frames + 1) % kCheckpointFrames == 0) f.checkpoint = in.Fixed(8);
  // The one check for all the reads above; it stands before `s` is touched.
  if (in.Failed()) return false;
  ++s.frames;
  for (std::size_t a = 0; a < kAxes; ++a)
    if ((f.axes_changed >> a) & 1) s.history[a] = {s.history[a][1], f.axes[a]};
  s.axes = f.axes;
  s.step = f.step;
  s.clock = f.clock;
  s.real = real;
  s.digests = f.digests;
  return true;
}

// Chunk payload: frames (varint), raw length (varint), deflated frames.
bool DecodeChunk(Reader& in, Session& session, FrameCoding& state) {
  // `state` runs on from one chunk to the next within a session, so chunks must be decoded in file
  // order and none can be skipped.
  const std::uint64_t frames = in.Varint();
  const std::uint64_t rawLength = in.Varint();
  const std::string_view packed = in.Bytes(in.Left());
  // Each frame takes at least its leading byte, so more frames than raw bytes is damage.
  if (in.Failed() || rawLength > kMaxChunkBytes || frames > rawLength) return false;
  std::string raw(rawLength, '\0');
  // Goes in as the room in `raw` and comes back as the length inflated; a stream shorter than
  // claimed is refused as well.
  uLongf got = static_cast<uLongf>(rawLength);
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &got,
                 reinterpret_cast<const Bytef*>(packed.data()),
                 static_cast<uLong>(packed.size())) != Z_OK ||
      got != rawLength)
    return false;
  Reader frameReader(raw);
  for (std::uint64_t i = 0; i < frames; ++i) {
    Frame f;
    // The frames decoded before a damaged one stay in the session.
    if (!DecodeFrame(frameReader, f, state)) return false;
    session.frames.push_back(std::move(f));
  }
  // Bytes left over mean that the frame count and the data disagree.
  return frameReader.AtEnd();
}

}  // namespace

std::string_view CategoryName(Category category) {
  switch (category) {
    case Category::Bodies:
      return "moving bodies";
    case Category::Store:
      return "store values";
    case Category::Cash:
      return "cash";
    case Category::Mission:
      return "mission state";
    case Category::Panels:
      return "panels";
    case Category::Scene:
      return "scene and time scale";
  }
  return "?";
}

std::string Header::Setting(std::string_view name, std::string_view fallback) const {
  // The first of several settings with the same name wins.
  for (const auto& [n, v] : settings)
    if (n == name) return v;
  return std::string(fallback);
}

Ticks PredictClock(Ticks previous, double previousReal, double real) {
  // Beyond a few thousand years (or not a number) a step predicts nothing: no tick conversion
  // can overflow, whatever a damaged file holds.
  constexpr double kLongest = 1e11;
  // Written as a negated "less than" so that NaN, which compares false with everything, also ends
  // here.
  if (!(std::fabs(real) < kLongest) || !(std::fabs(previousReal) < kLongest)) return previous;
  // Converts the two running totals and subtracts, instead of converting the single step: what
  // rounding to ticks loses in one frame then does not pile up over a session.
  return Add(previous, timespan::FromSeconds(real) - timespan::FromSeconds(previousReal));
}

std::string Parse(std::string_view bytes, Recording& out) {
  if (bytes.substr(0, kMagic.size()) != kMagic) return "not a recording of this game";
  Reader in(bytes.substr(kMagic.size()));
  const std::uint64_t version = in.Varint();
  if (in.Failed()) return "the recording is cut short before its header";
  if (version != kFormatVersion)
    return "the recording is of format version " + std::to_string(version) +
           "; this build reads version " + std::to_string(kFormatVersion) + " only";
  bool haveHeader = false;
  bool complete = false;
  FrameCoding state;
  while (!in.AtEnd()) {
    const char tag = static_cast<char>(in.Byte());
    const std::uint64_t length = in.Varint();
    const std::string_view payload = in.Bytes(length);
    // A block whose length runs past the end of the file was cut in the writing. The sessions read
    // so far are kept; with no header yet, the check after the loop makes it an error.
    if (in.Failed()) {
      out.cut_short = true;
      break;
    }
    // A reader of its own keeps a damaged block from reading into the next one.
    Reader block(payload);
    if (!haveHeader) {
      if (tag != 'H') return "the recording has no header";
      out.header = DecodeHeader(block);
      if (block.Failed() || !block.AtEnd()) return "the recording's header is damaged";
      haveHeader = true;
      continue;
    }
    bool ok = true;
    if (tag == 'S') {
      Session s;
      s.start = DecodeStart(block);
      ok = !block.Failed() && block.AtEnd();
      if (ok) out.sessions.push_back(std::move(s));
      // Coding starts afresh with each session. With the clock set to the start's reading, the
      // first frame, at real time 0, is predicted to read exactly that.
      state = {};
      state.clock = ok ? out.sessions.back().start.clock : 0;
    } else if (tag == 'F' && !out.sessions.empty() && !out.sessions.back().ended) {
      ok = DecodeChunk(block, out.sessions.back(), state);
    } else if (tag == 'E' && !out.sessions.empty()) {
      out.sessions.back().ended = true;
    } else if (tag == 'Z') {
      complete = true;
      break;
    } else {
      // An unknown tag, a second header, frames after their session's end, or frames or an end
      // before any start.
      ok = false;
    }
    if (!ok) {
      out.cut_short = true;
      break;
    }
  }
  if (!haveHeader) return "the recording is cut short before its header";
  // A file that stops neatly between two blocks still lacks its 'Z', so it counts as cut short.
  if (!complete) out.cut_short = true;
  // Empty also for a recording that was cut short: a caller that needs the whole play must look at
  // cut_short as well.
  return {};
}

}  // namespace police::recording
