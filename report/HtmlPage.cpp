#include "report/HtmlPage.hpp"

#include <algorithm>
#include <cmath>

#include "report/HtmlText.hpp"
#include "report/Report.hpp"
#include "strlib/TextFunctions.hpp"

namespace {

// The box a thumbnail fits in, in CSS pixels.
constexpr double kThumbWidth = 160;
constexpr double kThumbHeight = 120;

std::string Text(Message message) { return MessageFormat(message); }

template <typename... Args>
std::string Text(Message message, const Args&... args) {
  return Format(MessageFormat(message), args...).CStr();
}

unsigned long long Count(std::uint64_t n) { return static_cast<unsigned long long>(n); }

Message KindName(ItemKind kind) {
  switch (kind) {
    case ItemKind::kPictures:
      return Message::kKindPictures;
    case ItemKind::kSounds:
      return Message::kKindSounds;
    case ItemKind::kVideo:
      return Message::kKindVideo;
    case ItemKind::kData:
      return Message::kKindData;
    case ItemKind::kShapes:
      return Message::kKindShapes;
    case ItemKind::kFonts:
      return Message::kKindFonts;
    case ItemKind::kTexts:
      return Message::kKindTexts;
    case ItemKind::kOther:
      break;
  }
  return Message::kKindOther;
}

Message MovieStatusName(MovieStatus status) {
  switch (status) {
    case MovieStatus::kOk:
      break;
    case MovieStatus::kCut:
      return Message::kMovieCut;
    case MovieStatus::kReadError:
      return Message::kMovieReadError;
    case MovieStatus::kNotValid:
      return Message::kMovieNotValid;
    case MovieStatus::kCannotOpen:
      return Message::kMovieCannotOpen;
  }
  return Message::kMovieOk;
}

Message ItemStatusName(ItemStatus status) {
  switch (status) {
    case ItemStatus::kWritten:
    case ItemStatus::kTables:
      break;
    case ItemStatus::kListed:
      return Message::kItemListed;
    case ItemStatus::kReported:
      return Message::kItemReported;
    case ItemStatus::kDamaged:
    case ItemStatus::kDamagedKept:
      return Message::kItemDamaged;
    case ItemStatus::kTooLarge:
      return Message::kItemTooLarge;
    case ItemStatus::kError:
      return Message::kItemError;
  }
  return Message::kItemWritten;
}

bool IsDamaged(const Item& item) {
  return item.status == ItemStatus::kDamaged || item.status == ItemStatus::kDamagedKept ||
         item.status == ItemStatus::kTooLarge || item.status == ItemStatus::kError;
}

// The line after the item's own in the report, with a file's reason.
std::string ProblemText(const Item& item) {
  if (!item.hasProblem) {
    return std::string();
  }
  if (item.problem == Message::kErrorCreating || item.problem == Message::kErrorWriting) {
    return Text(item.problem) + " " + FileReason(item.error).CStr();
  }
  return item.problemLine.CStr();
}

Message CodecName(int codec) {
  switch (codec) {
    case 2:
      return Message::kCodecH263;
    case 3:
      return Message::kCodecScreen;
    case 4:
      return Message::kCodecVp6;
    case 5:
      return Message::kCodecVp6Alpha;
    case 6:
      return Message::kCodecScreen2;
    default:
      break;
  }
  return Message::kPageCodec;
}

// The file's name as the page shows it: its path inside the folder.
std::string ShownName(const Item& item, const HtmlSettings& settings) {
  const std::string path = item.Shown().CStr();
  std::string root = settings.folder.CStr();
  if (!root.empty() && root.back() != '/') {
    root += '/';
  }
  return !root.empty() && path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
}

std::string Extension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// An <img> of the picture or shape at `link`, in its proportions within the
// thumbnail's box, never larger than it is.
std::string Thumbnail(const std::string& link, const ItemPreview& preview) {
  const double width = preview.width;
  const double height = preview.height;
  const double scale = std::min({1.0, kThumbWidth / width, kThumbHeight / height});
  const auto side = [scale](double pixels) { return std::max(1L, std::lround(pixels * scale)); };
  return "<img loading=\"lazy\" src=\"" + link + "\" width=\"" + std::to_string(side(width)) +
         "\" height=\"" + std::to_string(side(height)) + "\" alt=\"\">";
}

// What the item's block shows above its lines.
std::string View(const Item& item, const std::string& link, const HtmlSettings& settings, std::size_t& fonts,
                 std::string& faces) {
  const ItemPreview& preview = item.preview;
  switch (KindOf(item.label)) {
    case ItemKind::kPictures:
    case ItemKind::kShapes:
      if (!link.empty() && preview.width > 0 && preview.height > 0) {
        return Thumbnail(link, preview);
      }
      break;
    case ItemKind::kSounds: {
      const std::string extension = Extension(link);
      const char* type = extension == "mp3" ? "audio/mpeg" : extension == "wav" ? "audio/wav" : nullptr;
      if (type != nullptr) {
        return "<audio controls preload=\"none\"><source src=\"" + link + "\" type=\"" + type + "\"></audio>";
      }
      break;
    }
    case ItemKind::kVideo:
      if (item.code != 0 && item.ownLine && item.wanted.Length() > 0) {
        const Message codec = CodecName(preview.codec);
        const std::string name = codec == Message::kPageCodec ? Text(codec, preview.codec) : Text(codec);
        return "<p>" +
               HtmlText(Text(Message::kPageVideo, name.c_str(), static_cast<int>(preview.width),
                             static_cast<int>(preview.height), preview.frames)) +
               "</p>";
      }
      break;
    case ItemKind::kData:
      if (preview.type != nullptr) {
        return "<p>" + HtmlText(Text(Message::kPageType, preview.type)) + "</p>";
      }
      break;
    case ItemKind::kFonts:
      if (link.empty() || settings.listing) {
        break;
      }
      if (preview.sample.empty()) {
        return "<p>" + HtmlText(Text(Message::kPageNoCharacters)) + "</p>";
      }
      {
        // The family is the page's own: the font's stored name would stand
        // in the style, where escaping as HTML text protects nothing.
        const std::string family = "f" + std::to_string(++fonts);
        faces += "@font-face{font-family:" + family + ";src:url(\"" + link + "\")}\n";
        return "<p class=\"sample\" style=\"font-family:" + family + "\">" + HtmlText(preview.sample) +
               "</p>";
      }
    case ItemKind::kTexts:
      if (!preview.sample.empty()) {
        return "<p class=\"text\">" + HtmlText(preview.sample) + "</p>";
      }
      break;
    case ItemKind::kOther:
      break;
  }
  return std::string();
}

std::string ItemBlock(const Item& item, const HtmlSettings& settings, std::size_t& fonts,
                      std::string& faces) {
  const bool hasFile = item.KeepsFile() && item.ownLine;
  const std::string link =
      hasFile && !settings.listing ? FileLink(settings.folder, item.Shown()) : std::string();
  std::string block = IsDamaged(item) ? "<div class=\"item bad\">\n" : "<div class=\"item\">\n";
  const std::string view = View(item, link, settings, fonts, faces);
  if (!view.empty()) {
    block += "<div class=\"view\">" + view + "</div>\n";
  }
  block += "<p><b>" + HtmlText(Text(item.label)) + "</b>";
  if (item.hasId) {
    block += " " + HtmlText(Text(Message::kPageId, static_cast<int>(item.id)));
  }
  block += "</p>\n";
  if (item.status == ItemStatus::kTables) {
    block += "<p>" + HtmlText(Text(Message::kPageBytes, Count(item.bytes))) + "</p>\n";
  } else if (item.ownLine && item.wanted.Length() > 0) {
    const std::string name = HtmlText(ShownName(item, settings));
    block += "<p>";
    block += link.empty() ? name : "<a href=\"" + link + "\">" + name + "</a>";
    if (hasFile) {
      block += " " + HtmlText(Text(Message::kPageBytes, Count(item.bytes)));
    }
    block += "</p>\n";
  }
  if (item.status != ItemStatus::kWritten && item.status != ItemStatus::kTables) {
    block += "<p class=\"bad\">" + HtmlText(Text(ItemStatusName(item.status))) + "</p>\n";
  }
  const std::string problem = ProblemText(item);
  if (!problem.empty()) {
    block += "<p class=\"bad\">" + HtmlText(problem) + "</p>\n";
  }
  return block + "</div>\n";
}

std::string PageLink(std::size_t page) {
  return page == 1 ? std::string("./index.html") : "./index-" + std::to_string(page) + ".html";
}

}  // namespace

ItemKind KindOf(Message label) {
  switch (label) {
    case Message::kLabelDefineBits:
    case Message::kLabelDefineBits2:
    case Message::kLabelDefineBits3:
    case Message::kLabelDefineBits4:
    case Message::kLabelLossless:
    case Message::kLabelLossless2:
      return ItemKind::kPictures;
    case Message::kLabelDefineSound:
    case Message::kLabelSoundStream:
    case Message::kLabelSoundStreamBlock:
      return ItemKind::kSounds;
    case Message::kLabelDefineVideoStream:
    case Message::kLabelVideoFrame:
      return ItemKind::kVideo;
    case Message::kLabelDefineBinaryData:
      return ItemKind::kData;
    case Message::kLabelDefineShape:
    case Message::kLabelDefineShape2:
    case Message::kLabelDefineShape3:
    case Message::kLabelDefineShape4:
    case Message::kLabelDefineMorphShape:
    case Message::kLabelDefineMorphShape2:
      return ItemKind::kShapes;
    case Message::kLabelDefineFont:
    case Message::kLabelDefineFont2:
    case Message::kLabelDefineFont3:
    case Message::kLabelDefineFont4:
    case Message::kLabelDefineFontInfo:
    case Message::kLabelDefineFontInfo2:
    case Message::kLabelDefineFontName:
      return ItemKind::kFonts;
    case Message::kLabelDefineText:
    case Message::kLabelDefineText2:
    case Message::kLabelDefineEditText:
      return ItemKind::kTexts;
    default:
      break;
  }
  return ItemKind::kOther;
}

std::string HtmlSection(const MovieRecord& record, std::size_t ordinal, const HtmlSettings& settings,
                        std::size_t& fonts, HtmlSummary& summary) {
  std::uint64_t items[kItemKinds] = {};
  std::uint64_t files[kItemKinds] = {};
  std::string grid;
  std::string faces;
  for (const Item& item : record.items) {
    const auto kind = static_cast<std::size_t>(KindOf(item.label));
    ++items[kind];
    if (item.KeepsFile() && item.ownLine) {
      ++files[kind];
      ++summary.files[kind];
      summary.bytes += item.bytes;
    }
    if (IsDamaged(item)) {
      ++summary.damaged;
    }
    grid += ItemBlock(item, settings, fonts, faces);
  }
  ++summary.movies;
  std::string section =
      "<section id=\"m" + std::to_string(ordinal) + "\">\n<h2>" + HtmlText(record.name.CStr()) + "</h2>\n";
  if (record.headerRead) {
    const MovieHeader& h = record.header;
    const std::string header =
        h.framesRead
            ? Text(Message::kPageHeader, h.signature, static_cast<int>(h.version), (h.xmax - h.xmin) / 20,
                   (h.ymax - h.ymin) / 20, static_cast<int>(h.frameRate), static_cast<int>(h.frames))
            : Text(Message::kPageHeaderShort, h.signature, static_cast<int>(h.version));
    section += "<p>" + HtmlText(header) + "</p>\n";
  }
  std::string status = Text(Message::kPageStatus, MessageFormat(MovieStatusName(record.status)));
  if (record.reason.Length() > 0 && !record.reasonIsNote) {
    status += std::string(": ") + record.reason.CStr();
  }
  section += std::string(record.status == MovieStatus::kOk ? "<p>" : "<p class=\"bad\">") + HtmlText(status) +
             "</p>\n";
  std::string counts;
  for (std::size_t kind = 0; kind < kItemKinds; ++kind) {
    if (items[kind] == 0) {
      continue;
    }
    const char* name = MessageFormat(KindName(static_cast<ItemKind>(kind)));
    counts += (counts.empty() ? "" : "; ") +
              Text(Message::kPageKindFiles, name, Count(items[kind]), Count(files[kind]));
  }
  if (!counts.empty()) {
    section += "<p>" + HtmlText(counts) + "</p>\n";
  }
  if (!faces.empty()) {
    section += "<style>\n" + faces + "</style>\n";
  }
  if (!grid.empty()) {
    section += "<div class=\"grid\">\n" + grid + "</div>\n";
  }
  return section + "</section>\n";
}

std::string HtmlSummaryBlock(const HtmlSummary& summary) {
  std::uint64_t files = 0;
  std::string kinds;
  for (std::size_t kind = 0; kind < kItemKinds; ++kind) {
    files += summary.files[kind];
    if (summary.files[kind] > 0) {
      const char* name = MessageFormat(KindName(static_cast<ItemKind>(kind)));
      kinds += (kinds.empty() ? "" : "; ") + Text(Message::kPageKindCount, name, Count(summary.files[kind]));
    }
  }
  std::string block = "<div class=\"summary\">\n<h2>" + HtmlText(Text(Message::kPageSummary)) + "</h2>\n";
  block += "<p>" + HtmlText(Text(Message::kPageMovies, static_cast<unsigned long long>(summary.movies))) +
           "</p>\n";
  block += "<p>" + HtmlText(Text(Message::kPageFiles, Count(files), Count(summary.bytes))) + "</p>\n";
  if (!kinds.empty()) {
    block += "<p>" + HtmlText(kinds) + "</p>\n";
  }
  block += std::string(summary.damaged > 0 ? "<p class=\"bad\">" : "<p>") +
           HtmlText(Text(Message::kPageDamaged, Count(summary.damaged))) + "</p>\n";
  return block + "</div>\n";
}

String PageName(const String& folder, std::size_t page) {
  const String file = page == 1 ? String("index.html") : Format("index-%llu.html", Count(page));
  return Right(folder, 1) == "/" ? folder + file : folder + "/" + file;
}

std::string HtmlPageStart(std::size_t page, std::size_t pages) {
  std::string start =
      Text(Message::kPageStart, HtmlText(Text(Message::kPageTitle, Count(page), Count(pages))).c_str(),
           MessageFormat(Message::kPageStyle));
  start += "<header>\n<h1>" + HtmlText(Text(Message::kPageHeading)) + "</h1>\n";
  if (pages > 1) {
    start += "<nav>" + HtmlText(Text(Message::kPagePages));
    const auto link = [&start, page](std::size_t to, const std::string& text) {
      start += to == page ? " <b>" + text + "</b>" : " <a href=\"" + PageLink(to) + "\">" + text + "</a>";
    };
    if (page == 1) {
      for (std::size_t to = 1; to <= pages; ++to) {
        link(to, std::to_string(to));
      }
    } else {
      link(1, "1");
      link(page - 1, HtmlText(Text(Message::kPagePrevious)));
      if (page < pages) {
        link(page + 1, HtmlText(Text(Message::kPageNext)));
      }
    }
    start += "</nav>\n";
  }
  return start + "</header>\n";
}

std::string HtmlPageEnd() { return MessageFormat(Message::kPageEnd); }
