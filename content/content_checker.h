/*
 * Appends fault lines to a vector the caller owns and keeps only a reference to it, so that vector
 * must outlive the checker; lines already there are kept.
 */
#pragma once
// Collects the fault lines of a content check.
#include <string>
#include <utility>
#include <vector>

#include "platform/handle.h"

namespace police {

class ContentChecker {
 public:
  explicit ContentChecker(std::vector<std::string>& faults) : faults_(faults) {}

  template <class T>
  void Set(const Handle<T>& handle, const std::string& what) {
    if (!handle) faults_.push_back(what + " is not set");
  }
  void Fault(std::string line) { faults_.push_back(std::move(line)); }

 private:
  std::vector<std::string>& faults_;
};

}  // namespace police
