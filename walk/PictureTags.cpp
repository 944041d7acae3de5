/*
 * Turns picture tags into report items and picture files. A handler reads the character id, adds
 * an item through Announce, and then has the file written, mostly by a callback given to the
 * handoff with the rest of the tag. Announce, Latest, Finished and WriteLatest all meet at the
 * last item of the record, so the steps for one file have to be done before the next file is
 * announced. A JPEG with alpha is written at once, since the PNG made from its alpha needs that
 * JPEG read back.
 */
#include "walk/PictureTags.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "binfile/Coding.hpp"
#include "output/FileWrite.hpp"
#include "pictures/Picture.hpp"
#include "pictures/PictureSize.hpp"
#include "walk/FileTypes.hpp"
#include "walk/Outcomes.hpp"

namespace {

// The PNG `name` of a picture that `encode(BinaryFile& output)` decodes,
// kept only when whole.
template <typename Encode>
FileResult WritePng(const String& name, const OutputPlan& plan, PictureResult& picture, Encode encode) {
  // The callback's result tells whether the picture came out whole. `picture` is filled by
  // reference, so the caller can still read its problem and size afterwards.
  return WriteWholeFile(name, plan, [&](BinaryFile& output) {
    picture = encode(output);
    return picture.problem == PictureProblem::kNone;
  });
}

// The bytes of the pixels of the lossless picture whose data `tag` holds
// after its id, as RGBA; none for a picture too damaged to tell.
std::size_t LosslessPixelBytes(TagData& tag) {
  // The format byte, then the width and the height.
  std::uint8_t head[5];
  // Peeking leaves these bytes in the tag, so the encoder still begins at the format byte.
  if (tag.Peek(head, sizeof head) < sizeof head) {
    return 0;
  }
  const std::size_t width = DecodeFixed16(head + 1);
  const std::size_t height = DecodeFixed16(head + 3);
  // Four bytes a pixel: 100 by 50 gives 20,000.
  return width * height * 4;
}

// A picture written as stored by `write(BinaryFile* readBack)`, and with
// `sized` its size, read back from the file.
template <typename Write>
Written WriteCopy(bool sized, Write write) {
  Written written;
  BinaryFile back;
  written.file = write(sized ? &back : nullptr);
  // A file that was not written has nothing to read back, so `size` is left as it was made.
  if (sized && written.file.outcome == FileOutcome::kWritten) {
    written.size = ReadPixelSize(back);
  }
  return written;
}

PixelSize SizeOf(const PictureResult& picture) {
  return {static_cast<std::uint32_t>(picture.width), static_cast<std::uint32_t>(picture.height)};
}

}  // namespace

void PictureTags::Announce(Message label, std::uint32_t code, std::uint16_t id, const char* extension) {
  record_.Add(label, code, true, id, Format("%s%d.%s", settings_.baseName, id, extension));
  if (pictures_ != nullptr) {
    // The item has just been added, so its index is the last one. Sized later reports under the
    // same id and index.
    pictures_->Shown(id, record_.items.size() - 1);
  }
}

void PictureTags::Sized(PixelSize size) {
  // An item with any status but kWritten passes no size on, and ShapeLinks then links no fill to
  // it.
  if (pictures_ != nullptr && Latest().status == ItemStatus::kWritten) {
    pictures_->Sized(Latest().id, record_.items.size() - 1, size);
    Latest().preview.width = size.width;
    Latest().preview.height = size.height;
  }
}

void PictureTags::NotAsked(TagData& tag) {
  std::uint16_t id = 0;
  if (pictures_ != nullptr && tag.NextWord(id)) {
    pictures_->NotAsked(id);
  }
}

bool PictureTags::StartImage(TagData& tag, Message label, std::uint32_t code) {
  std::uint16_t id = 0;
  if (!tag.NextWord(id)) {
    return false;
  }
  Announce(label, code, id, "jpg");
  return true;
}

void PictureTags::DefineBits(TagData& tag, std::uint32_t code) {
  if (!StartImage(tag, Message::kLabelDefineBits, code)) {
    return;
  }
  // The callback may run after a later JPEGTables tag has replaced `tables_`, so it captures the
  // tables in force now.
  handoff_.WriteLatest(tag, [tables = tables_, sized = pictures_ != nullptr](
                                TagData& data, const String& name, const OutputPlan& plan) {
    return WriteCopy(sized,
                     [&](BinaryFile* back) { return WriteDefineBits(data, tables, name, plan, back); });
  });
}

void PictureTags::JpegTablesTag(TagData& tag, std::uint32_t code) {
  Item& item = record_.Add(Message::kLabelJpegTables, code, false, 0, String());
  item.status = ItemStatus::kTables;
  // Noted before Replace is given the tag, since reading the tag lowers Remaining.
  item.bytes = tag.Remaining();
  tables_.Replace(tag);
}

void PictureTags::DefineBitsJpeg2(TagData& tag, std::uint32_t code) {
  std::uint16_t id = 0;
  if (!tag.NextWord(id)) {
    return;
  }
  const char* extension = PictureExtension(tag);
  Announce(Message::kLabelDefineBits2, code, id, settings_.allPictures ? extension : "jpg");
  // Without allPictures the file is still named jpg, and this flag marks that the data is of
  // another type.
  Latest().hiddenType = !settings_.allPictures && std::strcmp(extension, "jpg") != 0;
  handoff_.WriteLatest(tag, [sized = pictures_ != nullptr](TagData& data, const String& name,
                                                           const OutputPlan& plan) {
    return WriteCopy(sized, [&](BinaryFile* back) { return WriteDefineBitsJpeg2(data, name, plan, back); });
  });
}

// The character id, the length of the image data, for DefineBitsJPEG4 a
// deblocking filter, then the image data and the alpha data, zlib-compressed.
void PictureTags::DefineBitsJpeg3(TagData& tag, std::uint32_t code, Message label, bool deblocking) {
  if (!settings_.allPictures) {
    if (StartImage(tag, label, code) && pictures_ != nullptr) {
      // This follows the Shown call made inside StartImage, so the id is known with an item before
      // it is marked as not asked for.
      pictures_->NotAsked(Latest().id);
    }
    return;
  }
  std::uint16_t id = 0;
  if (!tag.NextWord(id)) {
    return;
  }
  std::uint8_t fields[6];
  // Four bytes of length, and two more for the deblocking filter, which are read just to get past
  // them.
  const std::uint32_t fieldBytes = deblocking ? 6 : 4;
  if (tag.Read(fields, fieldBytes).count < fieldBytes) {
    // Without -a this tag has its line; with it, the line and what is wrong.
    Announce(label, code, id, "jpg");
    NotePictureProblem(PictureResult{PictureProblem::kDataCutShort}, Latest());
    return;
  }
  const std::uint32_t imageLength = DecodeFixed32(fields);
  TagData image = tag.Take(imageLength);
  // Take gives no more than the tag has left: a length of 500 with 300 left gives an image of 300,
  // and the alpha counts as cut off. Compared before the image is looked into, since a peek that
  // meets the end of the input lowers Remaining.
  const bool alphaCutOff = image.Remaining() < imageLength;
  const char* extension = PictureExtension(image);
  Announce(label, code, id, extension);
  if (image.Remaining() == 0) {
    NotePictureProblem(PictureResult{PictureProblem::kNoImageData}, Latest());
    return;
  }
  const bool jpegData = std::strcmp(extension, "jpg") == 0;
  // Read back for the alpha's PNG, which may be made on another thread.
  const auto jpeg = std::make_shared<BinaryFile>();
  const bool readBack = jpegData || pictures_ != nullptr;
  FileResult written =
      WriteDefineBitsJpeg2(image, Latest().wanted, settings_.plan, readBack ? jpeg.get() : nullptr);
  // Kept before `written` is moved away. Finished has to come before Sized, which checks the
  // status of the item.
  const bool jpegWritten = written.outcome == FileOutcome::kWritten;
  Finished(std::move(written));
  if (jpegWritten && pictures_ != nullptr) {
    Sized(ReadPixelSize(*jpeg));
  }
  // The alpha follows the image in the same input, so whatever the writer left of the image is
  // passed over first.
  image.SkipRest();
  // No bytes after the image means no alpha, and the JPEG is all there is. If the image itself was
  // short, the code goes on, so that the PNG gets its line and its problem.
  if (!jpegWritten || !jpegData || (tag.Remaining() == 0 && !alphaCutOff)) {
    return;
  }
  Announce(label, code, id, "png");
  if (alphaCutOff) {
    NotePictureProblem(PictureResult{PictureProblem::kAlphaCutShort}, Latest());
    return;
  }
  const std::size_t pixelBytes = static_cast<std::size_t>(JpegPixels(*jpeg) * 4);
  // The callback shares ownership of `jpeg`, which keeps the JPEG's bytes alive after this method
  // has returned.
  handoff_.WriteLatest(
      tag,
      [jpeg](TagData& alpha, const String& name, const OutputPlan& plan) {
        Written png;
        png.file = WritePng(name, plan, png.picture,
                            [&](BinaryFile& output) { return EncodeJpegAlphaPng(*jpeg, alpha, output); });
        png.size = SizeOf(png.picture);
        return png;
      },
      pixelBytes);
}

void PictureTags::DefineBitsLossless(TagData& tag, std::uint32_t code, Message label, int version) {
  std::uint16_t id = 0;
  if (!tag.NextWord(id)) {
    return;
  }
  Announce(label, code, id, "png");
  // The pixel bytes are an argument, so the peek for them is done before WriteLatest starts on the
  // tag.
  handoff_.WriteLatest(
      tag,
      [version](TagData& data, const String& name, const OutputPlan& plan) {
        Written written;
        written.file = WritePng(name, plan, written.picture,
                                [&](BinaryFile& output) { return EncodeLosslessPng(data, version, output); });
        written.size = SizeOf(written.picture);
        return written;
      },
      LosslessPixelBytes(tag));
}
