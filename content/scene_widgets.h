#pragma once
// Small builders for the front-end scenes' widgets, as a scene author places them.
#include <string>
#include <string_view>

#include "platform/operations.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace police::widgets {

inline SceneObject& Panel(World& w, const char* name, SceneObject& parent, bool active = false) {
  SceneObject& o = w.CreateObject(name, &parent);
  o.Add<PanelGroup>();
  // A panel starts hidden unless the caller asks otherwise.
  if (!active) o.Deactivate();
  return o;
}

inline TextLabel& Label(World& w, const char* name, SceneObject& parent, std::string text = {}) {
  TextLabel& label = w.CreateObject(name, &parent).Add<TextLabel>();
  label.Text(std::move(text));
  return label;
}

inline PushButton& Button(World& w, const char* name, SceneObject& parent, Behaviour& target,
                          std::string_view operation, Argument argument = {}) {
  PushButton& button = w.CreateObject(name, &parent).Add<PushButton>();
  // The click is bound by the operation's name, so the string must be one the target answers to.
  button.Clicked().Add(target, std::string(operation), std::move(argument));
  return button;
}

// The words a player reads on a button, a slider or a gauge: a label on a child of its own.
template <class Widget>
Widget& Caption(World& w, Widget& widget, std::string text) {
  w.CreateObject("Caption", &widget.Object()).template Add<TextLabel>().Text(std::move(text));
  return widget;
}

// A panel's heading, which the window shows as the title of its card.
inline TextLabel& Title(World& w, SceneObject& panel, std::string text) {
  TextLabel& label = w.CreateObject("TitleLabel", &panel).Add<TextLabel>();
  label.Text(std::move(text));
  return label;
}

inline FillImage& Bar(World& w, const char* name, SceneObject& parent) {
  FillImage& bar = w.CreateObject(name, &parent).Add<FillImage>();
  // Starts empty, so a loading bar shows no progress until something fills it.
  bar.FillAmount(0.0f);
  return bar;
}

}  // namespace police::widgets
