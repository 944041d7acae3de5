// The names that a movie gives its character ids: SymbolClass and
// ExportAssets, each a count and that many ids with a name after each.
#ifndef ZORBX_WALK_SYMBOLTAGS_HPP
#define ZORBX_WALK_SYMBOLTAGS_HPP

#include "report/MovieRecord.hpp"
#include "walk/TagData.hpp"

// Adds each name of `tag` (after its header) to the record's symbols, for an
// id that has none yet. An empty name, and one that the tag cuts off before
// its end, count as none.
void ReadSymbols(TagData& tag, MovieRecord& record);

#endif  // ZORBX_WALK_SYMBOLTAGS_HPP
