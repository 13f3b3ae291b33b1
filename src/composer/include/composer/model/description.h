#pragma once

#include "composer/model/band.h"
#include "composer/model/declarations.h"
#include "composer/model/pageDescription.h"

#include <map>
#include <optional>
#include <string>

namespace pagrino {

// Highest page number a description may use.
inline constexpr int MaxPageNumber = 100000;

// The page description as read: the top-level object. Nothing here is derived; the resolve
// step checks it and gives the values the drawing takes.
struct Description : Declarations {
  std::string Paper;
  std::string Crop;
  std::string Origin;
  bool Debug = false;
  bool ContentBox = false;
  bool Guides = false;
  std::map<std::string, std::string> Colors;
  std::map<std::string, PageDescription> Pages; // keyed by the page number as written
  std::string TimestampFormat;
  std::string DateFormat; // of date fields
  std::optional<Band> Header;
  std::optional<Band> Footer;
  // Named files and folders of image sources ("$logo", "$img/logo.png"), names in any case.
  std::map<std::string, std::string> Files;
  std::map<std::string, std::string> Dirs;
};

} // namespace pagrino
