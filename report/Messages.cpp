/*
 * Keeps the program's wording in one table, from report lines and problems to the help, the JSON
 * keys and the frame of the HTML pages. Callers name a Message and get its text, which is either
 * complete in itself or a printf-style format for them to fill. The lookup uses the message's
 * value as the index, without a search, and a check at compile time proves that each row stands at
 * the index its message has. Some texts depend on each other or on code elsewhere: the help
 * repeats the kind names that --only takes and the 500 movies of kMoviesPerPage, so these have to
 * change together.
 */
#include "report/Messages.hpp"

#include <iterator>

namespace {

// One row of the table. `message` serves the order check alone; the lookup reads only `format`.
// The conversions in a format are a contract with its callers, in number, order and type: %llu
// needs an unsigned long long, which is why KindCount casts. A percent sign meant literally would
// have to be doubled in a format. kPageStyle has a single one in "width:100%", so it can be
// inserted through the %s of kPageStart but must not be used as a format itself. Some rows are
// fragments for others: kCauseCutShort in kBlockDamaged gives "Damaged sound: stream block 7 is
// cut short; the rest is kept."
struct Entry {
  Message message;
  const char* format;
};

// In the order of the enumeration, which the lookup checks.
constexpr Entry kTable[] = {
    {Message::kBanner, "Zorbel Extractor v%s"},
    {Message::kCredit, "by the Zorbel Extractor developers, zorbx@example.invalid"},
    {Message::kUsage, "Use zorbx <zorbel-filename>,"},
    {Message::kUsageMore, "where <zorbel-filename> is a valid filename."},
    {Message::kErrorOpening, "Error opening file."},
    {Message::kNotValid, "File %s is not valid!"},
    {Message::kFilename, "Filename  : %s"},
    {Message::kSignature, "Signature : %s"},
    {Message::kVersion, "Version   : %d.0"},
    {Message::kFilesize, "Filesize  : %d bytes"},
    {Message::kArea, "Area      : (%d,%d) - (%d,%d) pixels"},
    {Message::kFrameRate, "Frames/Sec: %d.0"},
    {Message::kFrames, "Frames    : %d"},
    {Message::kItem, "%s -> %s"},
    {Message::kTables, "%s -> %u bytes"},
    {Message::kLabelDefineBits, "DefineBits"},
    {Message::kLabelDefineBits2, "DefineBits2"},
    {Message::kLabelDefineBits3, "DefineBits3"},
    {Message::kLabelDefineBits4, "DefineBits4"},
    {Message::kLabelLossless, "DefineBitsLossless"},
    {Message::kLabelLossless2, "DefineBitsLossless2"},
    {Message::kLabelJpegTables, "Jpeg Tables"},
    {Message::kLabelDefineSound, "DefineSound"},
    {Message::kLabelSoundStream, "SoundStream"},
    {Message::kLabelSoundStreamBlock, "SoundStreamBlock"},
    {Message::kLabelDefineVideoStream, "DefineVideoStream"},
    {Message::kLabelVideoFrame, "VideoFrame"},
    {Message::kLabelDefineBinaryData, "DefineBinaryData"},
    {Message::kLabelDefineShape, "DefineShape"},
    {Message::kLabelDefineShape2, "DefineShape2"},
    {Message::kLabelDefineShape3, "DefineShape3"},
    {Message::kLabelDefineShape4, "DefineShape4"},
    {Message::kLabelDefineMorphShape, "DefineMorphShape"},
    {Message::kLabelDefineMorphShape2, "DefineMorphShape2"},
    {Message::kLabelDefineFont, "DefineFont"},
    {Message::kLabelDefineFont2, "DefineFont2"},
    {Message::kLabelDefineFont3, "DefineFont3"},
    {Message::kLabelDefineFont4, "DefineFont4"},
    {Message::kLabelDefineFontInfo, "DefineFontInfo"},
    {Message::kLabelDefineFontInfo2, "DefineFontInfo2"},
    {Message::kLabelDefineFontName, "DefineFontName"},
    {Message::kLabelDefineText, "DefineText"},
    {Message::kLabelDefineText2, "DefineText2"},
    {Message::kLabelDefineEditText, "DefineEditText"},
    {Message::kUnexpectedEnd, "Unexpected end of file."},
    {Message::kErrorReading, "Error reading file."},
    {Message::kErrorCreating, "Error creating file."},
    {Message::kErrorWriting, "Error writing file."},
    {Message::kDamagedData, "Damaged picture: its compressed data is damaged."},
    {Message::kNoPixels, "Damaged picture: it has no pixels."},
    {Message::kDataCutShort, "Damaged picture: its data ends early."},
    {Message::kIndexPastTable, "Damaged picture: a colour index past its table."},
    {Message::kUnknownFormat, "Damaged picture: unknown bitmap format %d."},
    {Message::kAlphaCutShort, "Damaged picture: its alpha data ends early."},
    {Message::kJpegUndecodable, "Damaged picture: its JPEG data cannot be decoded."},
    {Message::kNoImageData, "Damaged picture: it holds no image data."},
    {Message::kTooLarge, "Picture too large: %d x %d pixels."},
    {Message::kSoundFormatUnknown, "Sound not written: format %d is not known."},
    {Message::kVideoCodecUnknown, "Video not written: codec %d."},
    {Message::kSoundCutShort, "Damaged sound: its data ends early."},
    {Message::kAdpcmTooShort, "Damaged sound: its ADPCM data is too short for its code size."},
    {Message::kAdpcmShortOfCount, "Damaged sound: its ADPCM data ends after %llu of its %u samples."},
    {Message::kBlockDamaged, "Damaged sound: stream block %u %s; the rest is kept."},
    {Message::kBlocksDamaged,
     "Damaged sound: %u stream blocks are damaged, the first, block %u, %s; the rest is kept."},
    {Message::kFrameDamaged, "Damaged video: frame %u %s; the rest is kept."},
    {Message::kFramesDamaged,
     "Damaged video: %u frames are damaged, the first, frame %u, %s; the rest is kept."},
    {Message::kCauseCutShort, "is cut short"},
    {Message::kCauseAdpcmTooShort, "is too short for its ADPCM code size"},
    {Message::kCauseFrameHeader, "has a header that cannot be read"},
    {Message::kCauseFrameEmpty, "is empty"},
    {Message::kCauseFrameTooLarge, "is larger than a video tag holds"},
    {Message::kUndefinedStream, "Damaged video: a frame for stream %u, which the movie does not define."},
    {Message::kBlockWithoutHead, "Damaged sound: a stream block with no stream head before it."},
    {Message::kBinaryCutShort, "Damaged data: the tag ends before its data."},
    {Message::kNoSound, "Damaged sound: it holds no sound data."},
    {Message::kNoFrame, "Damaged video: it holds no frame."},
    {Message::kShapeRecordsEndEarly, "Damaged shape: its records end early."},
    {Message::kShapeStyleNotDefined, "Damaged shape: style %u is not defined."},
    {Message::kShapeFillTypeUnknown, "Damaged shape: fill type 0x%02X is not known."},
    {Message::kShapeEndEdgesMismatch, "Damaged shape: its end edges do not match its start edges."},
    {Message::kShapeTooLarge, "Shape too large: %u bytes."},
    {Message::kSoundCut, "Damaged sound: it is cut short; the rest is kept."},
    {Message::kVideoCut, "Damaged video: it is cut short; the rest is kept."},
    {Message::kBinaryCut, "Damaged data: it is cut short; the rest is kept."},
    {Message::kPartBlock, "Damaged sound: its data ends within a Nellymoser block; the rest is kept."},
    {Message::kFontNoOutlines, "Font not written: it holds no outlines, only the name %s."},
    {Message::kFontNoOutlinesNoName, "Font not written: it holds no outlines, and no name."},
    {Message::kFontFieldsEndEarly, "Damaged font: its fields end early."},
    {Message::kFontGlyphOffsetPastTag, "Damaged font: the offset of glyph %u is past the tag."},
    {Message::kFontGlyphRecordsEndEarly, "Damaged font: the records of glyph %u end early."},
    {Message::kFontGlyphNewStyles, "Damaged font: glyph %u brings styles of its own."},
    {Message::kFontStyleNotDefined, "Damaged font: style %u of glyph %u is not defined."},
    {Message::kFontCodeTableShort, "Damaged font: its codes end after %u of its %u glyphs."},
    {Message::kFontNotDefined, "Damaged font: font %u is not defined."},
    {Message::kFontInfoEndsEarly, "Damaged font: the name and codes of font %u end early."},
    {Message::kFontNameEndsEarly, "Damaged font: the names of font %u end early."},
    {Message::kFontTooLarge, "Font too large: %u bytes."},
    {Message::kFontCutShort, "Damaged font: its data ends early."},
    {Message::kTextFontNotDefined, "Damaged text: font %u is not defined."},
    {Message::kTextGlyphsWithoutFont, "Damaged text: its first glyphs have no font."},
    {Message::kTextNoEndRecord, "Damaged text: it has no end-of-records byte."},
    {Message::kTextRecordsEndEarly, "Damaged text: its records end early."},
    {Message::kTextFieldsEndEarly, "Damaged text: its fields end early."},
    {Message::kTextFieldsTooWide, "Damaged text: its glyph fields are %u bits wide."},
    {Message::kTextTooLarge, "Text too large: %u bytes."},
    {Message::kDiagnostic, "zorbx: %s"},
    {Message::kNoSystemReason, "failed for a reason that the system did not give"},
    {Message::kSymbolicLink, "a symbolic link, which is not followed"},
    {Message::kDamagedCompressedData, "its compressed data is damaged"},
    {Message::kNotAMovie, "not an SWF movie"},
    {Message::kCompressed, "%s is compressed; zorbx -z %s reads it"},
    {Message::kEndsInProperties, "ends inside its LZMA properties"},
    {Message::kDictionaryTooLarge, "asks for an LZMA dictionary of %u bytes, more than the %u allowed"},
    {Message::kEndsBeforeEnd, "ends before its End tag"},
    {Message::kNotWritten, "not written: %s"},
    {Message::kNotRegularFile, "not a regular file, which is not replaced"},
    {Message::kTooManyMediaFiles, "not made: more than %d sound and video files would be open at once"},
    {Message::kTooManyFontFiles, "not made: more than %d sound, video and font files would be open at once"},
    {Message::kReplacedOne,
     "%s: 1 picture replaced a file written earlier in this run (-n keeps every picture)"},
    {Message::kReplacedMany,
     "%s: %d pictures replaced files written earlier in this run (-n keeps every picture)"},
    {Message::kHiddenTypeOne,
     "%s: 1 picture holds PNG or GIF data under a .jpg name (-a names them by their type)"},
    {Message::kHiddenTypeMany,
     "%s: %d pictures hold PNG or GIF data under a .jpg name (-a names them by their type)"},
    {Message::kPassedOver, "%s: %s not written (-A writes them)"},
    {Message::kParentInPath, "-R takes no '..' in a path"},
    {Message::kParentAsFolder, "--folders takes no movie named '..'"},
    {Message::kCountPicture, "%llu picture"},
    {Message::kCountPictures, "%llu pictures"},
    {Message::kCountSound, "%llu sound"},
    {Message::kCountSounds, "%llu sounds"},
    {Message::kCountVideo, "%llu video"},
    {Message::kCountVideos, "%llu videos"},
    {Message::kCountData, "%llu data file"},
    {Message::kCountDatas, "%llu data files"},
    {Message::kCountShape, "%llu shape"},
    {Message::kCountShapes, "%llu shapes"},
    {Message::kCountFont, "%llu font"},
    {Message::kCountFonts, "%llu fonts"},
    {Message::kCountText, "%llu text"},
    {Message::kCountTexts, "%llu texts"},
    {Message::kCountSeparator, ", "},
    {Message::kSummaryMovies, "%llu movies"},
    {Message::kSummaryEnds, " (%s)"},
    {Message::kSummaryCut, "%llu cut"},
    {Message::kSummaryNotValid, "%llu not valid"},
    {Message::kSummaryUnreadable, "%llu unreadable"},
    {Message::kSummaryFiles, ": "},
    {Message::kSummaryGroup, "; "},
    {Message::kSummaryWritten, "%s written"},
    {Message::kSummaryListed, "%s listed"},
    {Message::kSummaryDamaged, "%llu damaged"},
    {Message::kSummaryUnchanged, "%llu unchanged"},
    {Message::kByteOne, "1 byte"},
    {Message::kBytes, "%llu bytes"},
    {Message::kKilobytes, "%.1f kB"},
    {Message::kMegabytes, "%.1f MB"},
    {Message::kGigabytes, "%.1f GB"},
    {Message::kTerabytes, "%.1f TB"},
    {Message::kProgress, "%llu/%llu movies, %llu files, %s"},
    {Message::kProgressLeft, "%s, %s left"},
    {Message::kMinutes, "%d:%02d"},
    {Message::kHours, "%d:%02d:%02d"},
    {Message::kProgressDraw, "\r%s\x1b[K"},
    {Message::kProgressErase, "\r\x1b[K"},
    {Message::kLostFillOne, "%s: 1 shape lost a picture fill (-a writes its pictures)"},
    {Message::kLostFillMany, "%s: %d shapes lost a picture fill (-a writes their pictures)"},
    {Message::kNoOutputFolder, "cannot make the output folder %s"},
    {Message::kReportLost, "cannot write the report: %s"},
    {Message::kUnknownWriteError, "write error"},
    {Message::kVersionLine, "zorbx (Zorbel Extractor) %s"},
    {Message::kUnknownOption, "unknown option '%s'"},
    {Message::kAmbiguousOption, "option '%s' is ambiguous"},
    {Message::kTakesNoValue, "option '%s' takes no value"},
    {Message::kNeedsFolder, "option '%s' needs a folder"},
    {Message::kNeedsNumber, "option '%s' needs a number"},
    {Message::kBadJobs, "option '%s' takes a number of jobs from 0 to %d, not '%s'"},
    {Message::kBadWriters, "option '%s' takes a number of writers from 0 to %d, not '%s'"},
    {Message::kNeedsKinds, "option '%s' needs kinds"},
    {Message::kUnknownKind, "option '%s' takes %s, not '%s'"},
    {Message::kSeeHelp, "%s (--help lists the options)"},
    {Message::kHelpLists, "--help lists the options"},
    {Message::kKindPictures, "pictures"},
    {Message::kKindSounds, "sounds"},
    {Message::kKindVideo, "video"},
    {Message::kKindBinary, "binary"},
    {Message::kKindShapes, "shapes"},
    {Message::kKindFonts, "fonts"},
    {Message::kKindTexts, "texts"},
    {Message::kStandardInputTwice, "'-' (standard input) may be given only once"},
    {Message::kHtmlNeedsFolder, "--html needs -o DIR"},
    {Message::kHelp,
     "Usage: zorbx [options] <movie>...\n"
     "Prints a report of each SWF movie's header and writes the JPEG pictures that it stores\n"
     "to files of their own. A movie's name gets \".swf\" appended unless it ends so, or\n"
     "unless only the name as given is a file; \"-\" reads a movie from standard input.\n"
     "\n"
     "Options:\n"
     "  -z, --compressed       also read compressed movies (CWS with zlib, ZWS with LZMA)\n"
     "  -a, --all-pictures     write every picture: also DefineBitsJPEG3 and DefineBitsJPEG4\n"
     "                         with their alpha, and lossless bitmaps as PNG files, each\n"
     "                         named with the extension of what it holds\n"
     "  -s, --sounds           also write every sound: DefineSound and each timeline's stream\n"
     "                         sound, as MP3, WAV or FLV\n"
     "      --video            also write every video stream with its frames, as FLV\n"
     "  -b, --binary           also write every DefineBinaryData tag's data, named by what it\n"
     "                         holds: .swf, .png, .jpg, .gif, .mp3, .zip, .xml, else .bin\n"
     "      --shapes           also write every shape and morph shape as SVG\n"
     "      --fonts            also write every embedded font, as TrueType (.ttf) or as its\n"
     "                         stored OpenType data (.otf)\n"
     "      --texts            also write every text as UTF-8: static texts as .txt, edit\n"
     "                         fields' initial texts as .txt or .html\n"
     "  -A, --all              all of these: -a -s --video -b --shapes --fonts --texts\n"
     "      --only=KINDS       write these kinds and nothing else, whatever the options above\n"
     "                         say: pictures (every picture, as -a), sounds, video, binary,\n"
     "                         shapes, fonts, texts, separated by commas\n"
     "  -o, --output-dir DIR   write the files into DIR, made if missing, instead of\n"
     "                         beside each movie\n"
     "  -R, --relative         with -o, keep each movie's folder, as given, under DIR\n"
     "      --folders          write each movie's files into a folder named after it\n"
     "      --names            name the file of an id that the movie names (SymbolClass,\n"
     "                         ExportAssets) with that name too: movie12_Logo.png\n"
     "  -n, --no-clobber       never replace a file: a name already taken gets _2, _3, ...;\n"
     "                         a file that holds the same bytes already is kept as it is\n"
     "  -l, --list             read and check everything, write nothing: the report alone\n"
     "  -j, --jobs=N           read up to N movies at once (0: one per core); the output is\n"
     "                         that of one at a time\n"
     "      --json             report each movie as one line of JSON instead of text\n"
     "      --html             also write DIR/index.html, a page of everything the run wrote\n"
     "                         (and index-2.html, ... past 500 movies); needs -o DIR\n"
     "      --writers=N        write each movie's files on N threads beside its reading\n"
     "                         (0: none; by default up to 4, as the cores allow)\n"
     "      --progress         show the progress of many movies on standard error even\n"
     "                         when it is not a terminal, a line every second\n"
     "      --no-progress      never show it\n"
     "  -h, --help             print this help and end\n"
     "  -V, --version          print the program's name and version and end\n"
     "  --                     end the options: every argument after it is a movie\n"
     "\n"
     "Exit status: 0 when every movie was read and every picture written, 1 when a movie or\n"
     "a picture failed, 2 for a wrong command line."},
    {Message::kKeyMovie, "movie"},
    {Message::kKeyStatus, "status"},
    {Message::kKeyReason, "reason"},
    {Message::kKeySignature, "signature"},
    {Message::kKeyVersion, "version"},
    {Message::kKeyFileLength, "file_length"},
    {Message::kKeyArea, "area"},
    {Message::kKeyFrameRate, "frame_rate"},
    {Message::kKeyFrames, "frames"},
    {Message::kKeyItems, "items"},
    {Message::kKeyTag, "tag"},
    {Message::kKeyCode, "code"},
    {Message::kKeyId, "id"},
    {Message::kKeySymbol, "symbol"},
    {Message::kKeyFile, "file"},
    {Message::kKeyBytes, "bytes"},
    {Message::kKeyProblem, "problem"},
    {Message::kMovieOk, "ok"},
    {Message::kMovieCut, "cut"},
    {Message::kMovieReadError, "read error"},
    {Message::kMovieNotValid, "not valid"},
    {Message::kMovieCannotOpen, "cannot open"},
    {Message::kItemWritten, "written"},
    {Message::kItemListed, "listed"},
    {Message::kItemReported, "reported"},
    {Message::kItemDamaged, "damaged"},
    {Message::kItemTooLarge, "too large"},
    {Message::kItemError, "error"},
    {Message::kItemUnchanged, "unchanged"},
    {Message::kPageStart,
     "<!DOCTYPE html>\n"
     "<html lang=\"en\">\n"
     "<head>\n"
     "<meta charset=\"utf-8\">\n"
     "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src 'self'; "
     "media-src 'self'; font-src 'self'; style-src 'unsafe-inline'\">\n"
     "<meta name=\"referrer\" content=\"no-referrer\">\n"
     "<meta name=\"viewport\" content=\"width=device-width\">\n"
     "<title>%s</title>\n"
     "<style>\n%s</style>\n"
     "</head>\n"
     "<body>\n"},
    {Message::kPageTitle, "Zorbel Extractor: what the run wrote, page %llu of %llu"},
    {Message::kPageStyle,
     "body{font:14px/1.4 sans-serif;margin:1em;color:#222;background:#fafafa}\n"
     "h1{font-size:1.4em}h2{font-size:1.15em;margin:0 0 .3em;overflow-wrap:anywhere}\n"
     "nav a{margin-right:.5em}\n"
     ".summary,section{background:#fff;border:1px solid #ddd;border-radius:4px;padding:.6em;margin:0 0 1em}\n"
     ".summary p,section>p{margin:.2em 0}\n"
     ".bad{color:#a00}\n"
     ".grid{display:flex;flex-wrap:wrap;gap:.6em;margin-top:.5em}\n"
     ".item{width:180px;border:1px solid #e3e3e3;border-radius:4px;padding:.4em;overflow:hidden;"
     "overflow-wrap:anywhere}\n"
     ".item.bad{border-color:#d88;background:#fff4f4}\n"
     ".item p{margin:.15em 0;font-size:12px}\n"
     ".view{min-height:1em;text-align:center}\n"
     ".view img{background:#eee;border:1px solid #ccc}\n"
     ".view audio{width:100%}\n"
     ".sample{font-size:22px;text-align:left}\n"
     ".text{white-space:pre-wrap;text-align:left;max-height:12em;overflow:auto;font-size:12px}\n"
     ".symbol{font-style:italic;max-height:4.5em;overflow:auto}\n"},
    {Message::kPageHeading, "What the run wrote"},
    {Message::kPagePages, "Pages:"},
    {Message::kPagePrevious, "previous"},
    {Message::kPageNext, "next"},
    {Message::kPageEnd, "</body>\n</html>\n"},
    {Message::kPageSummary, "The run"},
    {Message::kPageMovies, "Movies: %llu"},
    {Message::kPageFiles, "Files: %llu, %llu bytes"},
    {Message::kPageDamaged, "Damaged items (damaged, too large or in error): %llu"},
    {Message::kPageMovieFiles, "Files: %s; damaged items: %llu"},
    {Message::kPageHeader, "%s version %d, %d \xC3\x97 %d pixels, %d frames a second, frames: %d"},
    {Message::kPageHeaderShort, "%s version %d"},
    {Message::kPageStatus, "Status: %s"},
    {Message::kPageId, "#%d"},
    {Message::kPageBytes, "%llu bytes"},
    {Message::kPageVideo, "%s, %d \xC3\x97 %d, %u frames"},
    {Message::kPageCodec, "codec %d"},
    {Message::kCodecH263, "Sorenson H.263"},
    {Message::kCodecScreen, "Screen video"},
    {Message::kCodecVp6, "VP6"},
    {Message::kCodecVp6Alpha, "VP6 with alpha"},
    {Message::kCodecScreen2, "Screen video 2"},
    {Message::kPageType, "Type: %s"},
    {Message::kPageNoCharacters, "(no character to show)"},
};

// Tells whether each row's message has the row's own index as its value. It is constexpr, as is
// the table, so that the static_assert below can run it while compiling, and it costs nothing at
// run time.
constexpr bool InOrder() {
  // The bound is the table's own size, so it follows when rows are added. The loop visits rows,
  // not enumerators: a message added at the end of the enumeration needs its row here as well.
  for (std::size_t i = 0; i < std::size(kTable); ++i) {
    // Finds rows swapped, left out or doubled. With the first two swapped, row 0 would hold
    // kCredit, whose value is 1. With a row left out in the middle, the next one moves up and its
    // value is one more than its index; with a row doubled, the second copy's value is one less.
    if (static_cast<std::size_t>(kTable[i].message) != i) {
      // One misplaced row is enough, since the lookup would return the wrong text for it.
      return false;
    }
  }
  return true;
}
// A row out of place stops the build here instead of showing one message's text for another at run
// time. To add a message, put the enumerator and its row at the same position in both lists; to
// move or remove one, change both. The check covers the order only: whether a text suits its
// message, and its conversions suit the callers' arguments, has to be seen to by hand.
static_assert(InOrder(), "the table must follow the enumeration");

}  // namespace

// The text for `message`, by direct index: kBanner has the value 0 and gets row 0. The value must
// be that of an enumerator with a row, as the index is used unchecked. The result points to a
// string literal, so it stays valid for the whole run and is neither freed nor changed. Nothing is
// filled in here: KindCount passes the result for kCountPictures, "%llu pictures", on to Format,
// while CountsByKind appends that for kCountSeparator, ", ", as it is.
const char* MessageFormat(Message message) { return kTable[static_cast<std::size_t>(message)].format; }
