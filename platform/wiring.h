#pragma once
// What a behaviour needs from its scene: the references a scene author must set and the
// settings that must lie in range. Each behaviour lists its own beside its fields (ReportWiring);
// the content check walks every behaviour of every scene and names what is missing, so a
// behaviour that guards a handle only to stay safe never runs quietly without one of its parts.
// A reference the behaviour may do without, or sets itself at run time, is not listed.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/handle.h"

namespace police {

class Wiring {
 public:
  // One required reference as listed, with what it names now (nullptr when unset).
  struct Reference {
    std::string field;
    EngineObject* target = nullptr;
  };

  template <class T>
  void Required(std::string_view field, const Handle<T>& handle) {
    references_.push_back({std::string(field), handle.Get()});
    if (!handle) Missing(field);
  }
  // A list whose every entry must be set, with at least `atLeast` entries.
  template <class T>
  void Required(std::string_view field, const std::vector<Handle<T>>& list,
                std::size_t atLeast = 1) {
    if (list.size() < atLeast) TooShort(field, list.size(), atLeast);
    for (std::size_t i = 0; i < list.size(); ++i)
      Required(std::string(field) + "[" + std::to_string(i) + "]", list[i]);
  }
  // A setting that must be strictly above `bound`.
  void Above(std::string_view field, double value, double bound);
  // A whole-number setting that must be `min` or more.
  void AtLeast(std::string_view field, long long value, long long min);
  // Any other fault of the behaviour's own settings, said in full after the field's owner.
  void Fault(std::string what) { faults_.push_back(std::move(what)); }

  const std::vector<std::string>& Faults() const { return faults_; }
  const std::vector<Reference>& References() const { return references_; }

 private:
  void Missing(std::string_view field);
  void TooShort(std::string_view field, std::size_t size, std::size_t atLeast);

  std::vector<Reference> references_;
  std::vector<std::string> faults_;
};

}  // namespace police
