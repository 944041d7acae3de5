/*
 * Builds the pages of the HTML report as strings; nothing here writes a file. HtmlPageStart and
 * HtmlPageEnd frame a page, and HtmlSection gives one movie's part of it. HtmlSection turns each
 * item into a block through ItemBlock and View, which also collect the font rules that the section
 * puts ahead of its grid. The caller owns two pieces of state that pass from section to section:
 * the font counter, which keeps family names apart, and the summary, which HtmlSummaryBlock shows.
 * Names and text samples go through HtmlText before they enter the markup.
 */
#include "report/HtmlPage.hpp"

#include <algorithm>
#include <cmath>

#include "report/HtmlText.hpp"
#include "report/Kinds.hpp"
#include "report/Report.hpp"
#include "strlib/TextFunctions.hpp"

namespace {

// The box a thumbnail fits in, in CSS pixels.
constexpr double kThumbWidth = 160;
constexpr double kThumbHeight = 120;

std::string Text(Message message) { return MessageFormat(message); }

template <typename... Args>
std::string Text(Message message, const Args&... args) {
  // The characters are copied into the returned std::string before the temporary String from
  // Format is gone.
  return Format(MessageFormat(message), args...).CStr();
}

// std::uint64_t is unsigned long on some platforms, while %llu wants unsigned long long.
unsigned long long Count(std::uint64_t n) { return static_cast<unsigned long long>(n); }

// Decides both the look of an item's block and whether it counts as damaged in its section and the
// summary, so that the two agree.
bool IsDamaged(const Item& item) {
  return item.status == ItemStatus::kDamaged || item.status == ItemStatus::kDamagedKept ||
         item.status == ItemStatus::kTooLarge || item.status == ItemStatus::kError;
}

// The line after the item's own in the report, with a file's reason.
std::string ProblemText(const Item& item) {
  if (!item.hasProblem) {
    return std::string();
  }
  const std::string line = ProblemLine(item);
  return item.problem == Message::kErrorCreating || item.problem == Message::kErrorWriting
             ? line + " " + FileReason(item.error).CStr()
             : line;
}

// kPageCodec doubles as the answer for a codec without a name; View looks for it and then passes
// the number to that message.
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
  // With the slash, folder "out" cuts "out/a.png" to "a.png" but leaves "out2/a.png" whole. A path
  // outside the folder is shown as it is.
  if (!root.empty() && root.back() != '/') {
    root += '/';
  }
  return !root.empty() && path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path;
}

// The media type of a data file, by the extension that its detected type gave it.
const char* DataType(const std::string& extension) {
  struct Type {
    const char* extension;
    const char* type;
  };
  static constexpr Type kTypes[] = {
      {"swf", "application/x-shockwave-flash"},
      {"png", "image/png"},
      {"jpg", "image/jpeg"},
      {"gif", "image/gif"},
      {"mp3", "audio/mpeg"},
      {"zip", "application/zip"},
      {"xml", "application/xml"},
  };
  for (const Type& t : kTypes) {
    if (extension == t.extension) {
      return t.type;
    }
  }
  return "application/octet-stream";
}

std::string Extension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// An <img> of the picture or shape at `link`, in its proportions within the
// thumbnail's box, never larger than it is.
std::string Thumbnail(const std::string& link, const ItemPreview& preview) {
  // Both sides must be above 0, as they divide below; View checks this.
  const double width = preview.width;
  const double height = preview.height;
  // The smallest ratio wins, and 1.0 keeps small pictures from growing. 320 x 480 gives min(1,
  // 0.5, 0.25), so 80 x 120. 8000 x 10 gives 0.02, and its height of 0.2 would round to 0, so it
  // is raised to 1.
  const double scale = std::min({1.0, kThumbWidth / width, kThumbHeight / height});
  const auto side = [scale](double pixels) { return std::max(1L, std::lround(pixels * scale)); };
  return "<img loading=\"lazy\" src=\"" + link + "\" width=\"" + std::to_string(side(width)) +
         "\" height=\"" + std::to_string(side(height)) + "\" alt=\"\">";
}

// What the item's block shows above its lines.
std::string View(const Item& item, const std::string& link, const HtmlSettings& settings, std::size_t& fonts,
                 std::string& faces) {
  const ItemPreview& preview = item.preview;
  Kind kind = Kind::kPictures;
  if (!KindOfLabel(item.label, kind)) {
    return std::string();
  }
  switch (kind) {
    case Kind::kPictures:
    case Kind::kShapes:
      if (!link.empty() && preview.width > 0 && preview.height > 0) {
        return Thumbnail(link, preview);
      }
      break;
    case Kind::kSounds: {
      const std::string extension = Extension(link);
      // Without a link the extension is empty, so an item with no file, or a listing, gets no
      // player either. The preload value asks the browser not to fetch sounds before they are
      // played.
      const char* type = extension == "mp3" ? "audio/mpeg" : extension == "wav" ? "audio/wav" : nullptr;
      if (type != nullptr) {
        return "<audio controls preload=\"none\"><source src=\"" + link + "\" type=\"" + type + "\"></audio>";
      }
      break;
    }
    case Kind::kVideo:
      // Video is only described, with no player and no link, so it shows in a listing too.
      if (item.code != 0 && item.ownLine && item.wanted.Length() > 0) {
        const Message codec = CodecName(preview.codec);
        const std::string name = codec == Message::kPageCodec ? Text(codec, preview.codec) : Text(codec);
        return "<p>" +
               HtmlText(Text(Message::kPageVideo, name.c_str(), static_cast<int>(preview.width),
                             static_cast<int>(preview.height), preview.frames)) +
               "</p>";
      }
      break;
    case Kind::kBinary: {
      // Taken from the shown name, not from link, which is empty in a listing.
      const char* type = DataType(Extension(item.Shown().CStr()));
      if (item.ownLine && item.wanted.Length() > 0) {
        return "<p>" + HtmlText(Text(Message::kPageType, type)) + "</p>";
      }
      break;
    }
    case Kind::kFonts:
      if (link.empty() || settings.listing) {
        break;
      }
      // Returns before the counter moves and before a face is added, so the page declares no font
      // that it has no text to show in.
      if (preview.sample.empty()) {
        return "<p>" + HtmlText(Text(Message::kPageNoCharacters)) + "</p>";
      }
      {
        // The family is the page's own: the font's stored name would stand
        // in the style, where escaping as HTML text protects nothing.
        const std::string family = "f" + std::to_string(++fonts);
        // The rules gather in faces for HtmlSection to write in one style element. A counter that
        // starts at 0 gives f1, then f2.
        faces += "@font-face{font-family:" + family + ";src:url(\"" + link + "\")}\n";
        return "<p class=\"sample\" style=\"font-family:" + family + "\">" + HtmlText(preview.sample) +
               "</p>";
      }
    case Kind::kTexts:
      if (!preview.sample.empty()) {
        return "<p class=\"text\">" + HtmlText(preview.sample) + "</p>";
      }
      break;
  }
  return std::string();
}

std::string ItemBlock(const MovieRecord& record, const Item& item, const HtmlSettings& settings,
                      std::size_t& fonts, std::string& faces) {
  // A file's size is shown only when both hold; its link also needs that this is no listing, where
  // link stays empty and the name below is plain text.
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
  const String symbol = record.SymbolOf(item);
  if (symbol.Length() > 0) {
    block += "<p class=\"symbol\">" + HtmlText(symbol.CStr()) + "</p>\n";
  }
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
  const Message status = ItemStatusName(item, settings.listing);
  if (status != Message::kItemWritten) {
    block += "<p class=\"bad\">" + HtmlText(Text(status)) + "</p>\n";
  }
  const std::string problem = ProblemText(item);
  if (!problem.empty()) {
    block += "<p class=\"bad\">" + HtmlText(problem) + "</p>\n";
  }
  return block + "</div>\n";
}

// Relative, so that the pages still find each other when their folder is moved. The names must
// match PageName's: page 2 is index-2.html in both.
std::string PageLink(std::size_t page) {
  return page == 1 ? std::string("./index.html") : "./index-" + std::to_string(page) + ".html";
}

}  // namespace

std::string HtmlSection(const MovieRecord& record, std::size_t ordinal, const HtmlSettings& settings,
                        std::size_t& fonts, HtmlSummary& summary) {
  RunCounts counts;
  // The record is counted twice: in counts for this section's own line, and in the summary for the
  // whole run.
  counts.Add(record);
  summary.counts.Add(record);
  std::uint64_t damaged = 0;
  std::string grid;
  std::string faces;
  // Runs before the section's text is put together, because it fills faces, which must be known
  // when the style element is written ahead of the grid.
  for (const Item& item : record.items) {
    if (IsDamaged(item)) {
      ++damaged;
    }
    grid += ItemBlock(record, item, settings, fonts, faces);
  }
  summary.damaged += damaged;
  std::string section =
      "<section id=\"m" + std::to_string(ordinal) + "\">\n<h2>" + HtmlText(record.name.CStr()) + "</h2>\n";
  if (record.headerRead) {
    const MovieHeader& h = record.header;
    // The frame's bounds are in twentieths of a pixel, so 11000 units across are shown as 550.
    // When framesRead is false, only the signature and version are shown.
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
  const String files = CountsByKind(counts.files);
  if (files.Length() > 0 || damaged > 0) {
    // Reached with no files when items were damaged; "0 files" then fills the place that an empty
    // count would leave blank.
    section += "<p>" +
               HtmlText(Text(Message::kPageMovieFiles, files.Length() > 0 ? files : String("0 files"),
                             Count(damaged))) +
               "</p>\n";
  }
  if (!faces.empty()) {
    section += "<style>\n" + faces + "</style>\n";
  }
  if (!grid.empty()) {
    section += "<div class=\"grid\">\n" + grid + "</div>\n";
  }
  return section + "</section>\n";
}

// Call it after HtmlSection has run for every movie, since the totals grow there.
std::string HtmlSummaryBlock(const HtmlSummary& summary) {
  const RunCounts& counts = summary.counts;
  std::string block = "<div class=\"summary\">\n<h2>" + HtmlText(Text(Message::kPageSummary)) + "</h2>\n";
  block += "<p>" + HtmlText(Text(Message::kPageMovies, Count(counts.movies))) + "</p>\n";
  block += "<p>" + HtmlText(Text(Message::kPageFiles, Count(counts.Files()), Count(counts.bytes))) + "</p>\n";
  const String kinds = CountsByKind(counts.files);
  if (kinds.Length() > 0) {
    block += "<p>" + HtmlText(kinds.CStr()) + "</p>\n";
  }
  block += std::string(summary.damaged > 0 ? "<p class=\"bad\">" : "<p>") +
           HtmlText(Text(Message::kPageDamaged, Count(summary.damaged))) + "</p>\n";
  return block + "</div>\n";
}

String PageName(const String& folder, std::size_t page) {
  const String file = page == 1 ? String("index.html") : Format("index-%llu.html", Count(page));
  // Folders "out" and "out/" both give "out/index-2.html" for page 2.
  return Right(folder, 1) == "/" ? folder + file : folder + "/" + file;
}

std::string HtmlPageStart(std::size_t page, std::size_t pages) {
  // The title is escaped before it goes into the page's opening text, which is markup itself and
  // so is not escaped.
  std::string start =
      Text(Message::kPageStart, HtmlText(Text(Message::kPageTitle, Count(page), Count(pages))).c_str(),
           MessageFormat(Message::kPageStyle));
  start += "<header>\n<h1>" + HtmlText(Text(Message::kPageHeading)) + "</h1>\n";
  if (pages > 1) {
    start += "<nav>" + HtmlText(Text(Message::kPagePages));
    const auto link = [&start, page](std::size_t to, const std::string& text) {
      start += to == page ? " <b>" + text + "</b>" : " <a href=\"" + PageLink(to) + "\">" + text + "</a>";
    };
    // The first page links to all the others; a later page carries just the first, the previous
    // and, except on the last, the next, so its links stay few however many pages there are. On
    // page 2 the first two lead to the same place.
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
