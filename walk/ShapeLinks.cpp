/*
 * Finds the picture file for each bitmap fill while an SVG is drawn, and puts the links right
 * later if file names have changed. Lookup hands the SVG writer a callback; Find answers it and
 * notes the item behind each id. Mend joins those items with the places of the links in the
 * document, so it has to be called before the next Lookup clears them. The object it returns works
 * at the commit from item indexes, where it reads the names anew.
 */
#include "walk/ShapeLinks.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "output/FileWrite.hpp"

namespace {

// The name of `path` within its folder, which is the SVG's too.
std::string LinkName(const String& path) {
  // "out/12.png" gives "12.png"; a path with no slash is given whole.
  const std::string text = path.CStr();
  const std::size_t slash = text.rfind('/');
  return slash == std::string::npos ? text : text.substr(slash + 1);
}

// Holds its own places, indexes and names, so the document and the ShapeLinks may be gone by the
// commit.
class SvgLinkMend final : public FileMend {
 public:
  struct Link {
    SvgLink place;
    std::size_t picture;  // the picture's item
    std::string name;     // as linked at the walk
  };

  explicit SvgLinkMend(std::vector<Link> links) : links_(std::move(links)) {}

  bool Mend(Item& item, const std::vector<Item>& items, const OutputPlan& plan) override;
  std::size_t HeldBytes() const override {
    // Capacities are counted, not sizes, since they are what the memory holds.
    std::size_t bytes = sizeof *this + links_.capacity() * sizeof(Link);
    for (const Link& link : links_) {
      bytes += link.name.capacity();
    }
    return bytes;
  }

 private:
  // The final link of `link`, or false when its picture's file failed.
  static bool Final(const Link& link, const std::vector<Item>& items, std::string& name) {
    const Item& picture = items[link.picture];
    // A listed picture counts as good, because a run that only lists writes no file.
    if (picture.status != ItemStatus::kWritten && picture.status != ItemStatus::kListed) {
      return false;
    }
    name = LinkName(picture.Shown());
    return true;
  }

  std::vector<Link> links_;
};

bool SvgLinkMend::Mend(Item& item, const std::vector<Item>& items, const OutputPlan& plan) {
  std::string name;
  const bool hold = std::all_of(links_.begin(), links_.end(), [&](const Link& link) {
    // Final has to come first, as it fills `name` for the comparison.
    return Final(link, items, name) && name == link.name;
  });
  if (hold) {
    return true;
  }
  if (!item.pending.Held()) {
    // Nothing was written (-l): only the size the mended file would have.
    for (const Link& link : links_) {
      if (Final(link, items, name)) {
        item.bytes = item.bytes + LinkText(name).size() - link.place.length;
      } else {
        item.bytes -= link.place.pieceLength;
      }
    }
    return true;
  }
  SvgDocument written;
  FileError error;
  if (!ReadWaitingFile(item.pending, written.text, error)) {
    item.pending.Discard();
    item.FileProblem(Message::kErrorWriting, error);
    return false;
  }
  for (const Link& link : links_) {
    written.links.push_back(link.place);
  }
  // The vector library asks in the order of the text, which is the links'.
  std::size_t next = 0;
  const SvgDocument mended = MendLinks(
      written, [&](std::uint16_t, std::string& link) { return Final(links_[next++], items, link); });
  // The mended text goes to a new file, which takes the place of the pending one only when
  // written. On failure the pending file is discarded too, since its links no longer hold.
  FileResult result = WriteFile(item.wanted, plan, [&](BinaryFile& output) {
    output.WriteBytes(reinterpret_cast<const std::uint8_t*>(mended.text.data()),
                      static_cast<std::uint32_t>(mended.text.size()));
  });
  if (result.outcome != FileOutcome::kWritten) {
    item.pending.Discard();
    item.FileProblem(
        result.outcome == FileOutcome::kNotCreated ? Message::kErrorCreating : Message::kErrorWriting,
        result.error);
    return false;
  }
  item.pending = std::move(result.file);
  item.bytes = result.bytes;
  return true;
}

}  // namespace

PictureLookup ShapeLinks::Lookup() {
  lostForWantOfA_ = false;
  linked_.clear();
  // The callback refers to this object, which has to outlive it.
  return [this](std::uint16_t id, SvgPicture& picture) { return Find(id, picture); };
}

bool ShapeLinks::Find(std::uint16_t id, SvgPicture& picture) {
  const PictureFiles::Picture* known = pictures_.Find(id);
  if (known == nullptr) {
    return false;
  }
  if (!known->asked) {
    lostForWantOfA_ = true;
    return false;
  }
  if (!known->sized) {
    handoff_.Await();  // its writer may be on the pool still
  }
  const Item& item = record_.items[known->item];
  const bool written = item.status == ItemStatus::kWritten || item.status == ItemStatus::kListed;
  // `known` is looked at again after the wait, as the writer may have given the size meanwhile.
  if (!known->sized || !written || known->size.width == 0 || known->size.height == 0) {
    return false;
  }
  picture.link = LinkName(item.Shown());
  picture.width = known->size.width;
  picture.height = known->size.height;
  linked_[id] = known->item;
  return true;
}

std::unique_ptr<FileMend> ShapeLinks::Mend(const SvgDocument& document) const {
  if (document.links.empty()) {
    return nullptr;
  }
  std::vector<SvgLinkMend::Link> links;
  links.reserve(document.links.size());
  for (const SvgLink& place : document.links) {
    // `at` throws for an id that Find did not accept since the latest Lookup.
    const std::size_t picture = linked_.at(place.id);
    links.push_back({place, picture, LinkName(record_.items[picture].Shown())});
  }
  return std::make_unique<SvgLinkMend>(std::move(links));
}
