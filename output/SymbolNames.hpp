// Files named after the names that a movie gives its character ids
// (--names): the name made safe for a file's, and put after the id.
#ifndef ZORBX_OUTPUT_SYMBOLNAMES_HPP
#define ZORBX_OUTPUT_SYMBOLNAMES_HPP

#include "strlib/String.hpp"

// The most bytes of a symbol that a file's name keeps.
constexpr int kMostSymbolBytes = 100;

// `symbol` as a part of a file's name: A-Z, a-z, 0-9, '.', '_' and '-' are
// kept and every other byte becomes '_', a leading '.' too; at most
// kMostSymbolBytes bytes.
// SafeSymbol("My Sound!") == "My_Sound_", SafeSymbol(".x/y") == "_x_y", SafeSymbol("é") == "__"
String SafeSymbol(const String& symbol);

// `wanted` with '_' and SafeSymbol(symbol) after its first `prefixLength`
// bytes (its folder, its stem and the id); `wanted` itself for an empty
// symbol.
// WithSymbol("out/m12.png", 7, "Logo") == "out/m12_Logo.png"
// WithSymbol("m5_end.svg", 2, "Star") == "m5_Star_end.svg"
String WithSymbol(const String& wanted, int prefixLength, const String& symbol);

#endif  // ZORBX_OUTPUT_SYMBOLNAMES_HPP
