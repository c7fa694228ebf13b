#include "content/catalogue.h"

#include <utility>

#include "content/catalogue_files.h"

namespace police {

namespace {

std::shared_ptr<const Catalogue>& InUse() {
  static std::shared_ptr<const Catalogue> catalogue;
  return catalogue;
}

// A build whose compiled-in files have a fault gets an empty catalogue: the program's check of
// the same files (a build tree reads content/catalogue/) names the faults, and so does the test
// that holds the shipped data to the check.
std::shared_ptr<const Catalogue> Shipped() {
  static const std::shared_ptr<const Catalogue> shipped = [] {
    CatalogueLoad load = LoadShippedCatalogue();
    return load.Failed() ? std::make_shared<const Catalogue>() : load.catalogue;
  }();
  return shipped;
}

}  // namespace

const Catalogue& CatalogueInUse() {
  const std::shared_ptr<const Catalogue>& set = InUse();
  return set ? *set : *Shipped();
}

std::shared_ptr<const Catalogue> UseCatalogue(std::shared_ptr<const Catalogue> catalogue) {
  std::swap(InUse(), catalogue);
  return catalogue;
}

}  // namespace police
