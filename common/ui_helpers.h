#pragma once
// Small helpers the game's behaviours share for the objects and labels their scene hands them.
// A reference the scene left empty is skipped, as every behaviour does.
#include <string>
#include <utility>

#include "platform/handle.h"
#include "platform/scene_object.h"
#include "platform/ui_text_label.h"

namespace police {

inline void Show(const Handle<SceneObject>& object, bool shown) {
  if (SceneObject* o = object.Get()) o->ActiveState(shown);
}
inline void Show(const Handle<SceneObject>& object) { Show(object, true); }
inline void Hide(const Handle<SceneObject>& object) { Show(object, false); }

// Set and active in the hierarchy.
inline bool Shown(const Handle<SceneObject>& object) {
  const SceneObject* o = object.Get();
  return o && o->IsActiveInHierarchy();
}

inline void SetText(const Handle<TextLabel>& label, std::string text) {
  if (TextLabel* l = label.Get()) l->Text(std::move(text));
}

}  // namespace police
