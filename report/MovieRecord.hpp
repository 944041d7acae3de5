// What the run made of one movie: its header, a line for every tag that
// gives one with what became of its file, and how the movie ended. The walk
// fills it in; the commit gives each file its final name; the report is
// written from it, as text or JSON, once the movie is done.
#ifndef ZORBX_REPORT_MOVIERECORD_HPP
#define ZORBX_REPORT_MOVIERECORD_HPP

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "output/FileError.hpp"
#include "output/OutputFile.hpp"
#include "report/ItemPreview.hpp"
#include "report/Kinds.hpp"
#include "report/Messages.hpp"
#include "strlib/String.hpp"

// A movie's header as read, in file order. The frame fields are read from
// the movie's body, which a compressed movie may not let the program open.
struct MovieHeader {
  String signature;
  std::uint8_t version = 0;
  std::uint32_t fileLength = 0;
  bool framesRead = false;  // whether the fields below were read
  std::int32_t xmin = 0;    // the frame area, in twips
  std::int32_t ymin = 0;
  std::int32_t xmax = 0;
  std::int32_t ymax = 0;
  std::uint8_t frameRateFraction = 0;
  std::uint8_t frameRate = 0;  // the whole part, which the report shows
  std::uint16_t frames = 0;
};

enum class ItemStatus {
  kWritten,
  kListed,    // it would have been written, but the run writes nothing
  kReported,  // a tag that only gets its line
  kDamaged,   // its data is damaged: a line says how, and no file is written
  // Its data is cut short (or ends within a unit): a line says so, and its
  // file is written with every whole unit before the cut.
  kDamagedKept,
  kTooLarge,
  kError,   // its file could not be created or written
  kTables,  // a JPEGTables tag: a line, no file
};

struct Item;

// What an item's file still takes from the files of items before it, whose
// final names only their commit gives (the links of an SVG to pictures).
// The commit calls it, in report order, once those items are committed and
// before the item's own file is; what it holds waits with the record, so it
// is kept small.
class FileMend {
 public:
  virtual ~FileMend() = default;
  // Makes `item`'s file agree with `items`, the record's, of which those
  // before `item` are committed: it may replace the file and its size, or
  // fail it with the reason (false then).
  virtual bool Mend(Item& item, const std::vector<Item>& items, const OutputPlan& plan) = 0;
  // About the memory it holds.
  virtual std::size_t HeldBytes() const = 0;
};

// One line of the walk, and the one that may follow it.
struct Item {
  Message label = Message::kLabelDefineBits;  // as the line names the tag
  std::uint32_t code = 0;                     // the tag's code
  bool hasId = true;                          // none for the tables and the main timeline's stream sound
  std::uint16_t id = 0;
  bool ownLine = true;  // false for a problem that has no tag line before it
  // Its data could not all be read (the movie failed under it): its file,
  // partial, is not kept.
  bool incomplete = false;
  String wanted;  // the file the walk names, before the commit; empty for tables
  String file;    // the file the commit gave it, when it differs
  // PNG or GIF data written under a .jpg name, as the default run names it.
  bool hiddenType = false;
  // Its file stood at its name already with the same bytes, and was kept (-n).
  bool unchanged = false;
  // The file the line names.
  const String& Shown() const { return file.Length() > 0 ? file : wanted; }
  // Whether a file is written for it (or, listing, would be): the commit
  // gives it its name.
  bool KeepsFile() const {
    return status == ItemStatus::kWritten || status == ItemStatus::kListed ||
           status == ItemStatus::kDamagedKept;
  }
  // A problem of its data, told by `line` (the text of `message`) after its own.
  void DataProblem(ItemStatus kind, Message message, const String& line) {
    status = kind;
    hasProblem = true;
    problem = message;
    problemLine = line;
  }
  // A file that could not be created or written (kErrorCreating,
  // kErrorWriting), for `why`.
  void FileProblem(Message message, const FileError& why) {
    status = ItemStatus::kError;
    hasProblem = true;
    problem = message;
    error = why;
  }
  // The file written for it, until the commit gives it its name.
  TemporaryFile pending;
  // What its file takes from earlier ones at the commit; none for most.
  std::unique_ptr<FileMend> mend;
  std::uint64_t bytes = 0;  // the file's size as written, or the tables' length
  ItemPreview preview;
  ItemStatus status = ItemStatus::kWritten;
  // The line after this one: a file that failed (kErrorCreating,
  // kErrorWriting, with its reason), or a problem of the data.
  bool hasProblem = false;
  Message problem = Message::kErrorWriting;
  String problemLine;  // a data problem's line as printed
  FileError error;     // why a file failed
};

enum class MovieStatus {
  kOk,
  kCut,  // it ends before its End tag, or inside its LZMA properties
  kReadError,
  kNotValid,
  kCannotOpen,
};

struct MovieRecord {
  String name;  // as "Filename  :" gives it
  MovieStatus status = MovieStatus::kOk;
  bool headerRead = false;  // whether the header was read (and is reported)
  MovieHeader header;
  std::vector<Item> items;
  // The line that ends the movie's report, if any: "Unexpected end of
  // file.", "Error reading file.", "Error opening file.", "File ... is not
  // valid!"
  bool hasEndLine = false;
  Message endLine = Message::kUnexpectedEnd;
  // The movie's own diagnostic: "zorbx: <name>: <reason>", or a note
  // "zorbx: <note>" when `reasonIsNote`.
  String reason;
  bool reasonIsNote = false;
  bool failed = false;  // whether the run has not done its job (the exit status)
  int replaced = 0;     // pictures that replaced a file written earlier in the run
  // What the files' names begin with, before the character id.
  String baseName;
  // The first name that the movie gives each character id (SymbolClass,
  // ExportAssets); an empty one is none.
  std::map<std::uint16_t, String> symbols;
  // The tags of each kind that the run was not asked for.
  KindCounts passedOver{};
  bool listing = false;  // the run writes nothing
  // Shapes that lost a picture fill to a picture not written for want of -a.
  int lostFills = 0;
  // How many of the first items the commit has been through already.
  std::size_t committed = 0;

  // A new line of the walk, for a tag that only gets its line until its
  // file is written.
  Item& Add(Message label, std::uint32_t code, bool hasId, std::uint16_t id, const String& file) {
    Item item;
    item.label = label;
    item.code = code;
    item.hasId = hasId;
    item.id = id;
    item.wanted = file;
    item.status = ItemStatus::kReported;
    items.push_back(std::move(item));
    return items.back();
  }

  // The name that the movie gives `item`'s id; empty for an item of no id,
  // and for an id that it names not.
  String SymbolOf(const Item& item) const {
    if (!item.hasId) {
      return String();
    }
    const auto named = symbols.find(item.id);
    return named == symbols.end() ? String() : named->second;
  }

  // The memory the record holds, about: itself, its texts and its items.
  // MovieRecord().HeldBytes() == sizeof(MovieRecord)
  std::size_t HeldBytes() const {
    std::size_t bytes = sizeof(MovieRecord) + Bytes(name) + Bytes(reason) + Bytes(baseName);
    for (const auto& symbol : symbols) {
      bytes += kMapNodeBytes + Bytes(symbol.second);
    }
    for (const Item& item : items) {
      bytes += sizeof(Item) + Bytes(item.wanted) + Bytes(item.file) + Bytes(item.problemLine) +
               item.preview.sample.size() + (item.mend ? item.mend->HeldBytes() : 0);
    }
    return bytes;
  }

  // How the movie ended early: cut short (kCut, "Unexpected end of file.")
  // or unreadable (kReadError, "Error reading file.", a failure of the run).
  void EndEarly(MovieStatus early, const String& why) {
    status = early;
    hasEndLine = true;
    endLine = early == MovieStatus::kCut ? Message::kUnexpectedEnd : Message::kErrorReading;
    reason = why;
    failed = failed || early != MovieStatus::kCut;
  }

 private:
  static std::size_t Bytes(const String& text) { return static_cast<std::size_t>(text.Length()); }
  // A node of `symbols`, with its links and its text's own.
  static constexpr std::size_t kMapNodeBytes = 64;
};

#endif  // ZORBX_REPORT_MOVIERECORD_HPP
