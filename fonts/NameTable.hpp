// The name table of a font: its names in UTF-16, for Windows, in English.
#ifndef ZORBX_FONTS_NAMETABLE_HPP
#define ZORBX_FONTS_NAMETABLE_HPP

#include <string>

#include "fonts/TrueType.hpp"

// "Regular", "Bold", "Italic" or "Bold Italic".
const char* SubfamilyName(bool bold, bool italic);

// The PostScript name of a family and style: the family's printable ASCII
// letters less those that PostScript reserves, at most 63 in all with the
// style; "Font" when none is left.
// PostScriptName("Zorbel Sans (Old)", true, false) == "ZorbelSansOld-Bold"
std::string PostScriptName(const std::string& family, bool bold, bool italic);

// The table: copyright (when there is one), family, subfamily, unique
// name, full name, version and PostScript name; each name of its first
// 4095 UTF-16 units at most.
std::string WriteNameTable(const TtNaming& naming);

#endif  // ZORBX_FONTS_NAMETABLE_HPP
