#pragma once
// Reads a content folder's catalogue files into a Catalogue and checks what the scenes trust of
// them: every field present and of its type, every name and reference known, ids unique, amounts
// in range, days in order, every zone on a street of its own, every speed camera beatable by
// every garage vehicle. A folder with any fault gives no catalogue at all, so nothing plays with
// half of its data.
//
// Saves name vehicles and reward days by index; save_keys.json records the entries those
// indices meant when saves were made, and an entry removed or moved from its index is warned of.
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "content/catalogue.h"

namespace police {

struct ContentFault {
  std::string file;     // as named to the reader: a folder's path joined with the file's name
  std::string pointer;  // JSON pointer into the file; empty: the file as a whole
  std::string reason;
  bool warning = false;  // worth knowing, not a reason to refuse the content

  // "FILE POINTER: reason", with "warning: " before a warning's reason.
  std::string Line() const;
};

struct CatalogueLoad {
  std::shared_ptr<const Catalogue> catalogue;  // null when a fault was found
  std::vector<ContentFault> faults;            // faults and warnings, file by file

  bool Failed() const { return catalogue == nullptr; }
};

struct CatalogueFile {
  std::string_view name;  // "missions.json", ...
  std::string_view text;
};

// The files of a catalogue, in the order they are read.
std::span<const std::string_view> CatalogueFileNames();
// The shipped files as the build compiled them in.
std::span<const CatalogueFile> ShippedCatalogueFiles();

// `folder` prefixes each fault's file ("" for the compiled-in copy); a file is missing where
// `read` gives no text.
CatalogueLoad ReadCatalogue(const std::string& folder, std::span<const CatalogueFile> files);
CatalogueLoad LoadCatalogueFolder(const std::string& folder);
CatalogueLoad LoadShippedCatalogue();

}  // namespace police

namespace police {

// Where a zone stands: the east-west street from junction (column, row) to (column + 1, row) of
// the authored city, `along` of the way. Empty `fault` when it stands on one.
struct ZoneStreet {
  int column = 0;
  int row = 0;
  float along = 0.5f;
  std::string fault;
};
ZoneStreet StreetOfZone(Vector3 zone);

}  // namespace police
