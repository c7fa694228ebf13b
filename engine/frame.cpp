// One frame, in order:
//  1. The real clock advances; frame time = real step x time scale (0 on the very first frame,
//     so the game clock reads 0 throughout it).
//  2. The main-thread executor runs the actions queued since it last ran; then the systems
//     deliver this frame's input.
//  3. OnFirstFrame for every behaviour that started running since the last frame began
//     (behaviours started by these calls get theirs in the same pass).
//  4. Fixed physics steps for the game time accrued (none at time scale 0): the behaviours'
//     OnPhysicsStep, then each system's step (integration, then trigger and collision events).
//  5. OnEveryFrame, then the systems' per-frame work (animation, timelines, path-finding).
//  6. Due scheduled calls, then due timed tasks (game time, real time, next frame, conditions).
//  7. End of frame: end-of-frame waits, freeing destroyed objects, the preference store's
//     commit, background-load progress, then a pending scene switch.
// Requests made in the middle of an update take effect at these boundaries.
#include "engine/task_scheduler.h"
#include "platform/world.h"

namespace police {

namespace {
// A slow frame must not turn into an unbounded burst of physics steps.
constexpr int kMaxPhysicsStepsPerFrame = 8;
}  // namespace

void World::StepFrame(double realStep) {
  if (!(realStep >= 0)) realStep = 0;  // also rejects NaN
  ++time_.frame_count_;
  const double real = first_frame_ ? 0.0 : realStep;
  first_frame_ = false;
  time_.real_frame_time_ = real;
  time_.real_clock_ += real;
  time_.frame_time_ = real * time_.time_scale_;
  time_.game_clock_ += time_.frame_time_;
  scheduler_->BeginFrame();

  main_thread_.RunQueued();
  for (EngineSystem* s : systems_) s->DeliverInput();

  RunFirstFrames();

  physics_accumulator_ += time_.frame_time_;
  int steps = 0;
  while (physics_accumulator_ + kClockTolerance >= time_.physics_step_ && time_.frame_time_ > 0) {
    if (++steps > kMaxPhysicsStepsPerFrame) {
      physics_accumulator_ = 0;
      break;
    }
    physics_accumulator_ -= time_.physics_step_;
    time_.in_physics_step_ = true;
    RunPass(0);
    for (EngineSystem* s : systems_) s->PhysicsStep(time_.physics_step_);
    time_.in_physics_step_ = false;
  }
  if (physics_accumulator_ < 0) physics_accumulator_ = 0;

  RunPass(1);
  for (EngineSystem* s : systems_) s->AfterEveryFrame();

  scheduler_->RunDue();

  scheduler_->RunEndOfFrame();
  CollectGarbage();
  services_.prefs.CommitFrame();
  AdvanceBackgroundLoads();
  if (pending_scene_ >= 0) {
    const int index = pending_scene_;
    pending_scene_ = -1;
    OpenScene(index);
  }
}

void World::RunFirstFrames() {
  while (!first_frame_pending_.empty()) {
    std::vector<Behaviour*> batch;
    batch.swap(first_frame_pending_);
    for (Behaviour* b : batch) {
      b->first_frame_pending_ = false;
      if (!b->running_ || b->first_frame_done_) continue;
      b->first_frame_done_ = true;
      b->OnFirstFrame();
      if (b->running_) AddToPasses(*b);
    }
  }
}

void World::RunPass(int list) {
  auto& pass = passes_[list];
  const std::uint8_t bit = list == 0 ? Behaviour::kPhysicsStepHook : Behaviour::kEveryFrameHook;
  // Behaviours that start running during the pass wait for the next one.
  const std::size_t count = pass.size();
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* b = pass[i];
    if (b == nullptr) continue;
    if (list == 0) {
      b->OnPhysicsStep();
    } else {
      b->OnEveryFrame();
    }
    if (b->absent_hooks_ & bit) {
      // Not overridden: drop it from this pass for good.
      if (b->list_index_[list] >= 0) {
        pass[b->list_index_[list]] = nullptr;
        b->list_index_[list] = -1;
        ++holes_[list];
      }
    }
  }
}

// ---- Scenes ----

bool World::LoadScene(const std::string& name) {
  const int index = scenes_.IndexOf(name);
  if (index < 0) {
    services_.log.Error("Scene \"" + name + "\" is not in the build's scene list");
    return false;
  }
  return LoadScene(index);
}

bool World::LoadScene(int buildIndex) {
  if (!scenes_.At(buildIndex)) {
    services_.log.Error("Scene " + std::to_string(buildIndex) +
                        " is not in the build's scene list");
    return false;
  }
  pending_scene_ = buildIndex;
  return true;
}

std::shared_ptr<BackgroundLoad> World::LoadSceneInBackground(const std::string& name) {
  const int index = scenes_.IndexOf(name);
  if (index < 0) {
    services_.log.Error("Scene \"" + name + "\" is not in the build's scene list");
    return nullptr;
  }
  return LoadSceneInBackground(index);
}

std::shared_ptr<BackgroundLoad> World::LoadSceneInBackground(int buildIndex) {
  if (!scenes_.At(buildIndex)) {
    services_.log.Error("Scene " + std::to_string(buildIndex) +
                        " is not in the build's scene list");
    return nullptr;
  }
  auto load = std::make_shared<BackgroundLoad>();
  load->scene_index_ = buildIndex;
  background_loads_.push_back(load);
  return load;
}

void World::AdvanceBackgroundLoads() {
  for (auto& load : background_loads_) {
    if (load->steps_ < 9) {
      ++load->steps_;
      load->progress_ = static_cast<float>(load->steps_) * BackgroundLoad::kProgressPerFrame;
    }
    if (load->steps_ >= 9 && load->allow_activation_ && pending_scene_ < 0 && !load->switching_) {
      load->switching_ = true;
      pending_scene_ = load->scene_index_;
    }
  }
}

bool World::OpenScene(int buildIndex) {
  const SceneEntry* entry = scenes_.At(buildIndex);
  if (!entry) {
    services_.log.Error("Scene " + std::to_string(buildIndex) +
                        " is not in the build's scene list");
    return false;
  }
  // Everything not kept across loads goes, with its tasks and scheduled calls.
  DestroyRoots(true);
  CollectGarbage();

  active_scene_index_ = buildIndex;
  active_scene_name_ = entry->name;
  BeginBatch();
  entry->build(*this);
  EndBatch();

  // A background load that asked for this scene is complete now.
  std::erase_if(background_loads_, [&](const std::shared_ptr<BackgroundLoad>& load) {
    if (!load->switching_) return false;
    load->progress_ = 1.0f;
    load->done_ = true;
    return true;
  });
  return true;
}

}  // namespace police
