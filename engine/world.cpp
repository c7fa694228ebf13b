/*
 * Owns the tree of scene objects and takes their components through creation, enabling, disabling
 * and destruction. An attached component is indexed by type, then created at once or, inside a
 * batch, when the outermost batch ends. Refresh decides whether it runs and keeps the pass lists
 * in step. Destroying marks things and runs their hooks straight away, but the memory is held
 * until CollectGarbage.
 */
#include "platform/world.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/task_scheduler.h"

namespace police {

// dirty names the types whose lists hold destroyed behaviours, so CollectGarbage sweeps only those
// lists.
struct World::Index {
  std::unordered_map<std::type_index, std::vector<Behaviour*>> by_type;
  std::unordered_set<std::type_index> dirty;
  std::vector<SceneObject*> objects_with_dead_components;
};

World::World(Services services, SceneList scenes)
    : services_(services),
      scenes_(std::move(scenes)),
      scheduler_(std::make_unique<TaskScheduler>(time_, services.log)),
      index_(std::make_unique<Index>()) {}

World::~World() {
  // Shutdown runs the hooks of everything still alive, then frees it; tasks go first so no
  // coroutine frame outlives what it refers to.
  scheduler_->EndAll();
  // False takes the roots that survive scene loads as well.
  DestroyRoots(false);
  CollectGarbage();
  // Destruction hooks can start tasks, which the first EndAll could not have seen.
  scheduler_->EndAll();
}

// ---- Objects ----

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
  auto object = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& ref = *object;
  ref.parent_ = parent;
  // Under an inactive parent the object starts inactive, so its components get no OnCreation until
  // the hierarchy is switched on.
  ref.active_in_hierarchy_ = parent ? parent->active_in_hierarchy_ : true;
  if (parent) {
    parent->children_.push_back(std::move(object));
  } else {
    roots_.push_back(std::move(object));
  }
  return ref;
}

struct WorldAccess {
  static void CloneComponent(const Behaviour& from, SceneObject& to) {
    if (from.destroyed_) return;
    if (!from.clone_) {
      to.GetWorld().GetLog().Error("Cannot copy a component of \"" + from.Object().Name() +
                                   "\": its type is not copyable");
      return;
    }
    std::unique_ptr<Behaviour> copy = from.clone_(from);
    // Carried over before attaching: OnAttached files the behaviour under type_, and without
    // clone_ the copy could not be copied in turn.
    copy->clone_ = from.clone_;
    copy->type_ = from.type_;
    to.Attach(std::move(copy));
  }
};

namespace {
void CloneInto(World& world, const SceneObject& from, SceneObject* parent, SceneObject*& top) {
  SceneObject& to = world.CreateObject(from.Name(), parent);
  if (!top) top = &to;
  to.Tag(from.Tag());
  to.LocalPosition(from.LocalPosition());
  to.LocalRotation(from.LocalRotation());
  to.LocalScale(from.LocalScale());
  to.ActiveState(from.IsActive());
  for (std::size_t i = 0; i < from.ComponentCount(); ++i)
    WorldAccess::CloneComponent(from.ComponentAt(i), to);
  for (std::size_t i = 0; i < from.ChildCount(); ++i) CloneInto(world, from.ChildAt(i), &to, top);
}
}  // namespace

// The batch holds back OnCreation until the whole tree is copied, so a hook finds the copy's other
// components and children in place. Inside an outer batch, creation waits for that one to end.
SceneObject& World::Copy(const SceneObject& original, SceneObject* parent) {
  BeginBatch();
  SceneObject* top = nullptr;
  CloneInto(*this, original, parent, top);
  EndBatch();
  return *top;
}

void World::Destroy(SceneObject& object) {
  if (object.destroyed_) return;
  EndObject(object);
  std::unique_ptr<SceneObject> owned;
  Detach(object, owned);
  if (owned) dead_objects_.push_back(std::move(owned));
}

// Works in passes over the subtree: every object is flagged before any hook runs, so a hook
// already sees the whole tree as destroyed, and lifelines are cut only after the OnDestruction
// hooks.
void World::EndObject(SceneObject& object) {
  std::vector<SceneObject*> nodes;
  auto collect = [&nodes](auto& self, SceneObject& o) -> void {
    nodes.push_back(&o);
    for (auto& c : o.children_) self(self, *c);
  };
  collect(collect, object);
  for (SceneObject* o : nodes) o->destroyed_ = true;
  for (SceneObject* o : nodes)
    for (std::size_t i = 0; i < o->components_.size(); ++i) EndBehaviour(*o->components_[i]);
  for (SceneObject* o : nodes) {
    for (auto& c : o->components_) c->CutLifeline();
    o->CutLifeline();
  }
}

void World::DestroyRoots(bool keepSurvivors) {
  // Listed first, because hooks may add or remove roots. A root that another's hook destroyed is
  // still held in dead_objects_, and EndBehaviour skips its components the second time.
  std::vector<SceneObject*> doomed;
  for (auto& root : roots_)
    if (!keepSurvivors || !root->survives_loads_) doomed.push_back(root.get());
  for (SceneObject* o : doomed) EndObject(*o);
  // One pass moves them all out, keeping the order of what stays.
  std::vector<std::unique_ptr<SceneObject>> kept;
  for (auto& root : roots_) {
    // Roots made by the destruction hooks stay too, and count as carried over.
    root->carried_over_ = !root->destroyed_;
    (root->destroyed_ ? dead_objects_ : kept).push_back(std::move(root));
  }
  roots_.swap(kept);
}

// The component keeps its place in the object until CollectGarbage, which finds the object through
// this list.
void World::Destroy(Behaviour& behaviour) {
  if (behaviour.destroyed_) return;
  EndBehaviour(behaviour);
  behaviour.CutLifeline();
  index_->objects_with_dead_components.push_back(behaviour.object_);
}

// destroyed_ is set before Refresh, which then takes a running behaviour out of its passes and
// calls OnDisabling; OnDestruction comes last. A component whose OnCreation never ran gets neither
// hook.
void World::EndBehaviour(Behaviour& b) {
  if (b.destroyed_) return;
  b.destroyed_ = true;
  Refresh(b);
  scheduler_->EndTasksOf(b);
  scheduler_->CancelAllCalls(b);
  if (b.type_) index_->dirty.insert(*b.type_);
  if (b.created_) b.OnDestruction();
}

std::vector<std::unique_ptr<SceneObject>>& World::SiblingsOf(SceneObject& object) {
  return object.parent_ ? object.parent_->children_ : roots_;
}

void World::Detach(SceneObject& object, std::unique_ptr<SceneObject>& out) {
  auto& siblings = SiblingsOf(object);
  // Searched from the end: the newest objects are the ones most often destroyed.
  auto it = std::find_if(siblings.rbegin(), siblings.rend(),
                         [&](const auto& p) { return p.get() == &object; });
  if (it == siblings.rend()) return;
  out = std::move(*it);
  // A reverse iterator's base() lies one past its element, so stepping on once gives the forward
  // iterator to that element.
  siblings.erase(std::next(it).base());
}

void World::OnAttached(Behaviour& b) {
  b.creation_order_ = next_creation_order_++;
  if (b.type_) index_->by_type[*b.type_].push_back(&b);
  SceneObject& o = *b.object_;
  if (batch_depth_ > 0) {
    // Adds an entry per attached component; EndBatch drops the repeats.
    batch_.push_back(&o);
    return;
  }
  if (!o.active_in_hierarchy_) return;
  b.created_ = true;
  b.OnCreation();
  Refresh(b);
}

// Compares the wanted state with running_ and calls a hook only on a change, so repeated calls do
// nothing. running_ is updated before the hook, so a hook that leads back here sees the new state.
void World::Refresh(Behaviour& b) {
  const SceneObject& o = *b.object_;
  const bool should =
      !b.destroyed_ && b.enabled_ && b.created_ && o.active_in_hierarchy_ && !o.destroyed_;
  if (should == b.running_) return;
  b.running_ = should;
  if (should) {
    // The passes are joined here only once the first frame is done. Switched off and on before
    // that, a behaviour keeps its single place in the waiting list.
    if (b.first_frame_done_) {
      AddToPasses(b);
    } else if (!b.first_frame_pending_) {
      b.first_frame_pending_ = true;
      first_frame_pending_.push_back(&b);
    }
    b.OnEnabling();
  } else {
    RemoveFromPasses(b);
    b.OnDisabling();
  }
}

// List 0 is the physics step, list 1 every frame. A slot in list_index_ of 0 or more means already
// entered, which prevents a second entry.
void World::AddToPasses(Behaviour& b) {
  for (int list = 0; list < 2; ++list) {
    const std::uint8_t bit = list == 0 ? Behaviour::kPhysicsStepHook : Behaviour::kEveryFrameHook;
    if ((b.absent_hooks_ & bit) || b.list_index_[list] >= 0) continue;
    b.list_index_[list] = static_cast<std::int32_t>(passes_[list].size());
    passes_[list].push_back(&b);
  }
}

// Leaves a null instead of erasing, so other behaviours' indices stay valid: removing B from A, B,
// C leaves C at index 2. CollectGarbage closes the holes.
void World::RemoveFromPasses(Behaviour& b) {
  for (int list = 0; list < 2; ++list) {
    if (b.list_index_[list] < 0) continue;
    passes_[list][b.list_index_[list]] = nullptr;
    b.list_index_[list] = -1;
    ++holes_[list];
  }
}

// Children switched off themselves are skipped with their subtrees, as they are inactive whatever
// the parent does. Switching off ends tasks too, but unlike EndBehaviour it does not cancel
// scheduled calls.
void World::UpdateHierarchyState(SceneObject& top) {
  const bool target = top.active_self_ && !top.destroyed_ &&
                      (top.parent_ == nullptr || top.parent_->active_in_hierarchy_);
  if (target == top.active_in_hierarchy_) return;
  std::vector<SceneObject*> changed;
  auto collect = [&](auto& self, SceneObject& o) -> void {
    o.active_in_hierarchy_ = target;
    changed.push_back(&o);
    for (auto& c : o.children_)
      if (c->active_self_) self(self, *c);
  };
  collect(collect, top);
  if (!target) {
    for (SceneObject* o : changed)
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Behaviour& b = *o->components_[i];
        Refresh(b);
        scheduler_->EndTasksOf(b);
      }
    return;
  }
  if (batch_depth_ > 0) {
    batch_.insert(batch_.end(), changed.begin(), changed.end());
    return;
  }
  RunCreation(changed);
}

// Every OnCreation in the group comes before the Refresh pass that enables them, so OnEnabling can
// rely on the others being created. The object's state is checked again for each component,
// because a hook may destroy or deactivate it.
void World::RunCreation(std::vector<SceneObject*>& objects) {
  for (SceneObject* o : objects)
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      if (o->destroyed_ || !o->active_in_hierarchy_) break;
      Behaviour& b = *o->components_[i];
      if (b.created_ || b.destroyed_) continue;
      b.created_ = true;
      b.OnCreation();
    }
  for (SceneObject* o : objects)
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      if (o->destroyed_) break;
      Refresh(*o->components_[i]);
    }
}

void World::BeginBatch() { ++batch_depth_; }

// Only the outermost call does the work: depth 2 drops to 1 and returns, 1 drops to 0 and runs.
// The list is swapped out first, so hooks that open batches fill a fresh one.
void World::EndBatch() {
  if (batch_depth_ == 0 || --batch_depth_ > 0) return;
  std::vector<SceneObject*> objects;
  objects.swap(batch_);
  // One entry per object, first appearance first.
  std::unordered_set<SceneObject*> seen;
  std::erase_if(objects, [&seen](SceneObject* o) { return !seen.insert(o).second; });
  RunCreation(objects);
}

// Gives the earliest attached match on an active object, even if the component itself is disabled.
// The lookup is by exact type.
Behaviour* World::FindSingle(std::type_index type) const {
  auto it = index_->by_type.find(type);
  if (it == index_->by_type.end()) return nullptr;
  for (Behaviour* b : it->second)
    if (!b->destroyed_ && b->object_->active_in_hierarchy_) return b;
  return nullptr;
}

// Unlike FindSingle, this includes components on inactive objects.
std::vector<Behaviour*> World::AllOfType(std::type_index type) const {
  std::vector<Behaviour*> out;
  auto it = index_->by_type.find(type);
  if (it == index_->by_type.end()) return out;
  for (Behaviour* b : it->second)
    if (!b->destroyed_) out.push_back(b);
  return out;
}

// Searches depth first in sibling order; pushing in reverse makes the first sibling come off the
// stack first. An inactive object hides its whole subtree.
SceneObject* World::FindObjectWhere(const std::function<bool(const SceneObject&)>& pred) const {
  std::vector<SceneObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->active_in_hierarchy_) continue;
    if (pred(*o)) return o;
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
      stack.push_back(it->get());
  }
  return nullptr;
}

SceneObject* World::FindObject(std::string_view name) const {
  return FindObjectWhere([name](const SceneObject& o) { return o.Name() == name; });
}

SceneObject* World::FindObjectWithTag(std::string_view tag) const {
  return FindObjectWhere([tag](const SceneObject& o) { return o.Tag() == tag; });
}

std::size_t World::RootCount() const { return roots_.size(); }
SceneObject& World::RootAt(std::size_t index) const { return *roots_.at(index); }

void World::CollectGarbage() {
  // Comes before anything is freed, since the test reads destroyed_ through these pointers.
  for (const std::type_index& type : index_->dirty) {
    auto& list = index_->by_type[type];
    std::erase_if(list, [](Behaviour* b) { return b->destroyed_; });
  }
  index_->dirty.clear();
  for (SceneObject* o : index_->objects_with_dead_components) {
    if (o->destroyed_) continue;  // freed with its object below
    std::erase_if(o->components_, [](const auto& c) { return c->destroyed_; });
  }
  index_->objects_with_dead_components.clear();
  // A behaviour switched on and destroyed before its first frame (its scene went at once) is
  // still waiting for it: it must not be reached once freed.
  std::erase_if(first_frame_pending_, [](const Behaviour* b) { return b->destroyed_; });
  dead_objects_.clear();
  for (int list = 0; list < 2; ++list) {
    if (holes_[list] == 0) continue;
    auto& pass = passes_[list];
    std::erase(pass, nullptr);
    // Closing holes moves entries down, so indices are rewritten: A, null, C becomes A, C and C's
    // index goes from 2 to 1.
    for (std::size_t i = 0; i < pass.size(); ++i)
      pass[i]->list_index_[list] = static_cast<std::int32_t>(i);
    holes_[list] = 0;
  }
}

void World::RemoveSystem(EngineSystem& system) { std::erase(systems_, &system); }

}  // namespace police
