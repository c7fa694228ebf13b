#include "content/catalogue.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "content/catalogue_files.h"

namespace police {

namespace {

std::shared_ptr<const Catalogue>& InUse() {
  static std::shared_ptr<const Catalogue> catalogue;
  return catalogue;
}

std::shared_ptr<const Catalogue> Shipped() {
  static const std::shared_ptr<const Catalogue> shipped = [] {
    CatalogueLoad load = LoadShippedCatalogue();
    if (load.Failed()) {
      // The build compiles in files the tests check; only a broken build gets here.
      for (const ContentFault& fault : load.faults)
        std::fprintf(stderr, "police-game: %s\n", fault.Line().c_str());
      std::abort();
    }
    return load.catalogue;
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
