/*
 * Escapes picture paths and puts final links into a finished document. MendLinks copies the old
 * text in stretches, with `copied` marking how far it has got, so the links must be in text order
 * and their pieces must not overlap.
 */
#include "vector/Svg.hpp"

std::string LinkText(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(path.size());
  for (const char ch : path) {
    // Unsigned, so that bytes from 0x80 up index the hex table properly: 0xE9 becomes %E9.
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      text.push_back(ch);
    } else {
      text.push_back('%');
      text.push_back(kHex[c >> 4]);
      text.push_back(kHex[c & 15u]);
    }
  }
  return text;
}

SvgDocument MendLinks(const SvgDocument& document, const LinkMender& mender) {
  SvgDocument mended;
  mended.fillsLeftOut = document.fillsLeftOut;
  mended.text.reserve(document.text.size());
  std::size_t copied = 0;
  std::string link;
  for (const SvgLink& old : document.links) {
    link.clear();
    if (!mender(old.id, link)) {
      mended.text.append(document.text, copied, old.pieceOffset - copied);
      copied = old.pieceOffset + old.pieceLength;
      ++mended.fillsLeftOut;
      continue;
    }
    mended.text.append(document.text, copied, old.pieceOffset - copied);
    // Offsets are measured anew in the mended text, since links change length and dropped pieces
    // shift what follows; the result can thus be mended again.
    SvgLink now = old;
    now.pieceOffset = mended.text.size();
    mended.text.append(document.text, old.pieceOffset, old.offset - old.pieceOffset);
    now.offset = mended.text.size();
    mended.text += LinkText(link);
    now.length = mended.text.size() - now.offset;
    const std::size_t after = old.offset + old.length;
    mended.text.append(document.text, after, old.pieceOffset + old.pieceLength - after);
    now.pieceLength = mended.text.size() - now.pieceOffset;
    copied = old.pieceOffset + old.pieceLength;
    mended.links.push_back(now);
  }
  mended.text.append(document.text, copied, std::string::npos);
  return mended;
}
