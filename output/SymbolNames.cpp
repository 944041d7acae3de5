/*
 * Makes a symbol fit for a file's name byte by byte, then splices it into a ready name after a
 * given prefix.
 */
#include "output/SymbolNames.hpp"

#include <string>

namespace {

bool KeptInName(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}

}  // namespace

String SafeSymbol(const String& symbol) {
  std::string safe;
  const char* text = symbol.CStr();
  for (int i = 0; i < symbol.Length() && i < kMostSymbolBytes; ++i) {
    // A leading '.' would hide the file.
    safe += KeptInName(text[i]) && !(i == 0 && text[i] == '.') ? text[i] : '_';
  }
  return String(safe.c_str());
}

String WithSymbol(const String& wanted, int prefixLength, const String& symbol) {
  if (symbol.Length() == 0) {
    return wanted;
  }
  // MidFrom counts from 1: for "out/m12.png" and 7 it starts at the 8th byte and gives ".png".
  return Left(wanted, prefixLength) + "_" + SafeSymbol(symbol) + MidFrom(wanted, prefixLength + 1);
}
