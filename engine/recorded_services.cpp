/*
 * Stands between the game and its clock, preference store and web requests so that a run can be
 * recorded and played back. With an inner service, calls pass through and the results are kept:
 * one clock reading per frame, a digest of the stored values, a list of web answers. Without one,
 * the clock returns values handed to it and web requests are finished from recorded answers.
 * Requests are matched by the number Get gives them, so playback must make them in the recorded
 * order; the first mismatch is kept as text.
 */
#include "engine/recorded_services.h"

namespace police {

// The inner clock is read at most once per frame until Reading is called; later calls in that
// frame return the same value. With no inner clock the value last put in by Set or Reading is
// returned.
Ticks FrameClock::Now() const {
  if (inner_ != nullptr && (!read_ || frame_ != Frame())) {
    value_ = inner_->Now();
    frame_ = Frame();
    read_ = true;
  }
  return value_;
}

// If Now took no reading this frame, the predicted value becomes the current one. Clearing read_
// makes the next Now ask the inner clock again, even within the same frame.
Ticks FrameClock::Reading(Ticks predicted) {
  if (!read_ || frame_ != Frame()) value_ = predicted;
  read_ = false;
  return value_;
}

void FrameClock::Set(Ticks value) { value_ = value; }

DigestedStore::DigestedStore(
    PreferenceStore& inner,
    const std::vector<std::pair<std::string, recording::StoreValue>>& values)
    : inner_(inner), values_(values.begin(), values.end()) {}

void DigestedStore::SetInt(std::string_view key, int v) {
  inner_.SetInt(key, v);
  values_.insert_or_assign(std::string(key), v);
  digest_.reset();
}

void DigestedStore::SetFloat(std::string_view key, float v) {
  inner_.SetFloat(key, v);
  values_.insert_or_assign(std::string(key), v);
  digest_.reset();
}

void DigestedStore::SetString(std::string_view key, std::string_view v) {
  inner_.SetString(key, v);
  values_.insert_or_assign(std::string(key), std::string(v));
  digest_.reset();
}

void DigestedStore::DeleteKey(std::string_view key) {
  inner_.DeleteKey(key);
  if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
  digest_.reset();
}

std::uint64_t DigestedStore::Digest() const {
  if (!digest_) {
    StateHash hash;
    for (const auto& [key, value] : values_) {
      hash.Add(std::string_view(key));
      // The type's index goes in ahead of the value, so changing a key from one type to another
      // changes what is hashed.
      hash.Add(static_cast<std::uint64_t>(value.index()));
      if (const int* i = std::get_if<int>(&value)) hash.Add(*i);
      if (const float* f = std::get_if<float>(&value)) hash.Add(*f);
      if (const std::string* s = std::get_if<std::string>(&value)) hash.Add(std::string_view(*s));
    }
    digest_ = hash.Value();
  }
  return *digest_;
}

struct RecordedWebRequests::Replayed : WebRequest {
  bool done = false;
  std::string url, error, body;
  bool IsDone() const override { return done; }
  const std::string& Error() const override { return error; }
  const std::string& Body() const override { return body; }
};

RecordedWebRequests::RecordedWebRequests(World& world, EngineSystem& innerSystem,
                                         WebRequests& inner, ContentFiles content)
    : world_(world), inner_system_(&innerSystem), inner_(&inner), content_(std::move(content)) {}

RecordedWebRequests::RecordedWebRequests(World& world, ContentFiles content)
    : world_(world), content_(std::move(content)) {}

// The later systems are taken out and added back after this one, in the order given, so they must
// be listed in the order they are to run.
void RecordedWebRequests::TakePlaceOf(EngineSystem& replaced,
                                      const std::vector<EngineSystem*>& later) {
  world_.RemoveSystem(replaced);
  for (EngineSystem* s : later) world_.RemoveSystem(*s);
  world_.AddSystem(*this);
  for (EngineSystem* s : later) world_.AddSystem(*s);
}

recording::WebAnswer RecordedWebRequests::Answer(std::uint32_t request, bool atOnce,
                                                 const std::string& url,
                                                 const WebRequest& done) const {
  recording::WebAnswer a;
  a.request = request;
  a.at_once = atOnce;
  a.url = content_.portable_url ? content_.portable_url(url) : url;
  a.error = done.Error();
  // A body found among the content files is recorded as a reference with its digest, which Finish
  // loads again; other bodies, and those of failed requests, are stored whole.
  if (content_.find && done.Error().empty() && content_.find(done.Body(), a.body, a.body_digest)) {
    a.from_content = true;
  } else {
    a.body = done.Body();
  }
  return a;
}

std::shared_ptr<const WebRequest> RecordedWebRequests::Get(const std::string& url,
                                                           const WebRequestLimits& limits) {
  const std::uint32_t request = next_++;
  if (inner_ != nullptr) {
    std::shared_ptr<const WebRequest> web = inner_->Get(url, limits);
    if (web->IsDone()) {
      answers_.push_back(Answer(request, true, url, *web));
    } else {
      pending_.push_back({request, url, web});
    }
    return web;
  }
  auto replayed = std::make_shared<Replayed>();
  replayed->url = content_.portable_url ? content_.portable_url(url) : url;
  // An at-once answer must have been added before this call. Otherwise the request waits, sharing
  // its object with the caller, until DeliverInput finishes it.
  if (auto it = at_once_.find(request); it != at_once_.end()) {
    Finish(*replayed, it->second);
    at_once_.erase(it);
  } else {
    waiting_[request] = replayed;
  }
  return replayed;
}

void RecordedWebRequests::DeliverInput() {
  if (inner_system_ != nullptr) {
    // The inner system delivers first, so requests it completes now are recorded in this same
    // call.
    inner_system_->DeliverInput();
    std::erase_if(pending_, [this](const Pending& p) {
      if (!p.web->IsDone()) return false;
      answers_.push_back(Answer(p.request, false, p.url, *p.web));
      return true;
    });
    return;
  }
  for (const recording::WebAnswer& answer : due_) {
    auto it = waiting_.find(answer.request);
    if (it == waiting_.end()) {
      Differ("the recording answers web request " + std::to_string(answer.request) +
             ", which the game has not made");
      continue;
    }
    Finish(*it->second, answer);
    waiting_.erase(it);
  }
  due_.clear();
}

std::vector<recording::WebAnswer> RecordedWebRequests::TakeAnswers() {
  std::vector<recording::WebAnswer> out;
  out.swap(answers_);
  return out;
}

void RecordedWebRequests::AddAnswers(const std::vector<recording::WebAnswer>& answers) {
  for (const recording::WebAnswer& a : answers) {
    if (a.at_once) {
      at_once_[a.request] = a;
    } else {
      due_.push_back(a);
    }
  }
}

void RecordedWebRequests::Finish(Replayed& request, const recording::WebAnswer& answer) {
  // A different address is noted, but the answer is still delivered so that playback can go on.
  if (request.url != answer.url)
    Differ("web request " + std::to_string(answer.request) + " asks for " + request.url +
           "; the recording's asked for " + answer.url);
  request.done = true;
  request.error = answer.error;
  if (!answer.from_content) {
    request.body = answer.body;
    return;
  }
  std::optional<std::string> body =
      content_.load ? content_.load(answer.body, answer.body_digest) : std::nullopt;
  if (!body) {
    request.error = "the content file " + answer.body + " is not this build's";
    Differ("the recording's content file " + answer.body + " differs in this build");
    return;
  }
  request.body = std::move(*body);
}

void RecordedWebRequests::Differ(std::string what) {
  // Only the first difference is kept, since later ones may merely follow from it.
  if (difference_.empty()) difference_ = std::move(what);
}

}  // namespace police
