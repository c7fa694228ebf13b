#pragma once
// Collects the fault lines of a content check.
#include <string>
#include <utility>
#include <vector>

namespace police {

class ContentChecker {
 public:
  explicit ContentChecker(std::vector<std::string>& faults) : faults_(faults) {}

  void Fault(std::string line) { faults_.push_back(std::move(line)); }

 private:
  std::vector<std::string>& faults_;
};

}  // namespace police
