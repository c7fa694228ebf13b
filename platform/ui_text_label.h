#pragma once
#include <string>
#include <utility>

#include "platform/behaviour.h"

namespace police {

// A line of text on screen.
class TextLabel : public Behaviour {
 public:
  const std::string& Text() const { return text_; }
  void Text(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

}  // namespace police
