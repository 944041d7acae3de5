// Every text that the program writes, in one table: the report's lines and
// the tags' labels in them, the line for each problem of a tag's data, the
// reasons given on standard error, and the keys and names of the JSON report.
#ifndef ZORBX_REPORT_MESSAGES_HPP
#define ZORBX_REPORT_MESSAGES_HPP

enum class Message {
  // The report, on standard output.
  kBanner,  // the version
  kCredit,
  kUsage,
  kUsageMore,
  kErrorOpening,
  kNotValid,  // the movie's name
  kFilename,  // the header report, each with its value
  kSignature,
  kVersion,
  kFilesize,
  kArea,
  kFrameRate,
  kFrames,
  kItem,    // a tag's label and the file it gives
  kTables,  // the JPEGTables tag's label and length
  // The tags' labels in the report's lines and the JSON report's items.
  kLabelDefineBits,
  kLabelDefineBits2,
  kLabelDefineBits3,
  kLabelDefineBits4,
  kLabelLossless,
  kLabelLossless2,
  kLabelJpegTables,
  kLabelDefineSound,
  kLabelSoundStream,
  kLabelSoundStreamBlock,
  kLabelDefineVideoStream,
  kLabelVideoFrame,
  kLabelDefineBinaryData,
  kLabelDefineShape,
  kLabelDefineShape2,
  kLabelDefineShape3,
  kLabelDefineShape4,
  kLabelDefineMorphShape,
  kLabelDefineMorphShape2,
  kLabelDefineFont,
  kLabelDefineFont2,
  kLabelDefineFont3,
  kLabelDefineFont4,
  kLabelDefineFontInfo,
  kLabelDefineFontInfo2,
  kLabelDefineFontName,
  kLabelDefineText,
  kLabelDefineText2,
  kLabelDefineEditText,
  kUnexpectedEnd,
  kErrorReading,
  kErrorCreating,
  kErrorWriting,
  kDamagedData,  // the picture problems
  kNoPixels,
  kDataCutShort,
  kIndexPastTable,
  kUnknownFormat,  // the format number
  kAlphaCutShort,
  kJpegUndecodable,
  kNoImageData,
  kTooLarge,            // width and height
  kSoundFormatUnknown,  // the sound problems; the format
  kVideoCodecUnknown,   // the codec
  kSoundCutShort,
  kAdpcmTooShort,
  kAdpcmShortOfCount,  // the samples there are and the samples there should be
  kBlockDamaged,       // the block and what is wrong with it
  kBlocksDamaged,      // how many, the first and what is wrong with it
  kFrameDamaged,       // the frame and what is wrong with it
  kFramesDamaged,      // how many, the first and what is wrong with it
  kCauseCutShort,      // what is wrong with a block or a frame
  kCauseAdpcmTooShort,
  kCauseFrameHeader,
  kCauseFrameEmpty,
  kCauseFrameTooLarge,
  kUndefinedStream,  // the stream's id
  kBlockWithoutHead,
  kBinaryCutShort,
  kNoSound,
  kNoFrame,
  kShapeRecordsEndEarly,  // the shape problems
  kShapeStyleNotDefined,  // the style's index
  kShapeFillTypeUnknown,  // the fill type
  kShapeEndEdgesMismatch,
  kShapeTooLarge,  // the tag's length in bytes
  kSoundCut,       // a file kept with what was whole before the cut
  kVideoCut,
  kBinaryCut,
  kPartBlock,
  kFontNoOutlines,  // the font problems; the font's name
  kFontNoOutlinesNoName,
  kFontFieldsEndEarly,
  kFontGlyphOffsetPastTag,    // the glyph, from 0
  kFontGlyphRecordsEndEarly,  // the glyph
  kFontGlyphNewStyles,        // the glyph
  kFontStyleNotDefined,       // the style and the glyph
  kFontCodeTableShort,        // the codes there are and the glyphs
  kFontNotDefined,            // the font's id
  kFontInfoEndsEarly,         // the font's id
  kFontNameEndsEarly,         // the font's id
  kFontTooLarge,              // the tag's length
  kFontCutShort,
  kTextFontNotDefined,  // the text problems; the font's id
  kTextGlyphsWithoutFont,
  kTextNoEndRecord,
  kTextRecordsEndEarly,
  kTextFieldsEndEarly,
  kTextFieldsTooWide,  // the width in bits
  kTextTooLarge,       // the tag's length
  // Standard error: the form of every line, then the reasons.
  kDiagnostic,  // the line's text
  kNoSystemReason,
  kSymbolicLink,
  kDamagedCompressedData,
  kNotAMovie,
  kCompressed,  // the name twice
  kEndsInProperties,
  kDictionaryTooLarge,  // the dictionary's size and the largest allowed
  kEndsBeforeEnd,
  kNotWritten,  // the problem's line
  kNotRegularFile,
  kTooManyMediaFiles,  // the most
  kTooManyFontFiles,   // the most
  kReplacedOne,        // the movie
  kReplacedMany,       // the movie and how many
  kHiddenTypeOne,      // the movie
  kHiddenTypeMany,     // the movie and how many
  kPassedOver,         // the movie and the counts of what was passed over
  kParentInPath,       // why -R refuses a movie
  kParentAsFolder,     // why --folders does
  // The counts of the note of what was passed over and of the summary,
  // each by kind and number: a thing, then things.
  kCountPicture,
  kCountPictures,
  kCountSound,
  kCountSounds,
  kCountVideo,
  kCountVideos,
  kCountData,
  kCountDatas,
  kCountShape,
  kCountShapes,
  kCountFont,
  kCountFonts,
  kCountText,
  kCountTexts,
  kCountSeparator,  // between two counts
  // The summary of a run: the movies, how they ended, the files by kind,
  // the bytes, then what was damaged and what was kept unchanged.
  kSummaryMovies,  // how many
  kSummaryEnds,    // how the movies ended, in brackets
  kSummaryCut,     // how many, each
  kSummaryNotValid,
  kSummaryUnreadable,
  kSummaryFiles,      // after the movies: the first group
  kSummaryGroup,      // between two groups
  kSummaryWritten,    // the counts of files and the bytes
  kSummaryListed,     // as kSummaryWritten, when nothing is written
  kSummaryDamaged,    // how many
  kSummaryUnchanged,  // how many
  kByteOne,
  kBytes,      // a count below 1000
  kKilobytes,  // with one decimal
  kMegabytes,
  kGigabytes,
  kTerabytes,
  // The line of progress: movies done of all, files, bytes, and the time left.
  kProgress,
  kProgressLeft,  // the line and the time
  kMinutes,       // minutes and seconds
  kHours,         // hours, minutes and seconds
  kProgressDraw,  // the line with its "zorbx: ", drawn over the one before on a terminal
  kProgressErase,
  kLostFillOne,     // the movie
  kLostFillMany,    // the movie and how many
  kNoOutputFolder,  // the folder
  kReportLost,      // the reason
  kUnknownWriteError,
  kVersionLine,    // --version: the version
  kUnknownOption,  // the option as written
  kAmbiguousOption,
  kTakesNoValue,
  kNeedsFolder,
  kNeedsNumber,
  kBadJobs,  // the option, the largest number and what was given
  kBadWriters,
  kNeedsKinds,
  kUnknownKind,  // the option, the kinds and the word
  kSeeHelp,      // a wrong command line's problem
  kHelpLists,
  // The kinds that --only names.
  kKindPictures,
  kKindSounds,
  kKindVideo,
  kKindBinary,
  kKindShapes,
  kKindFonts,
  kKindTexts,
  kStandardInputTwice,
  kHtmlNeedsFolder,
  kHelp,  // --help: the whole text, on several lines
  // The JSON report: its keys, then the names of the statuses.
  kKeyMovie,
  kKeyStatus,
  kKeyReason,
  kKeySignature,
  kKeyVersion,
  kKeyFileLength,
  kKeyArea,
  kKeyFrameRate,
  kKeyFrames,
  kKeyItems,
  kKeyTag,
  kKeyCode,
  kKeyId,
  kKeySymbol,
  kKeyFile,
  kKeyBytes,
  kKeyProblem,
  kMovieOk,
  kMovieCut,
  kMovieReadError,
  kMovieNotValid,
  kMovieCannotOpen,
  kItemWritten,
  kItemListed,
  kItemReported,
  kItemDamaged,
  kItemTooLarge,
  kItemError,
  kItemUnchanged,
  // The page of the run (--html): its frame, the summary, each movie's
  // section and each item's block.
  kPageStart,  // the title, then the page's style
  kPageTitle,  // the page and how many there are
  kPageStyle,
  kPageHeading,
  kPagePages,  // before the links to the pages
  kPagePrevious,
  kPageNext,
  kPageEnd,
  kPageSummary,      // the summary's heading
  kPageMovies,       // how many
  kPageFiles,        // how many, and their bytes
  kPageDamaged,      // how many
  kPageMovieFiles,   // the movie's files by kind and its items damaged
  kPageHeader,       // the signature, version, frame area's size in pixels, rate and frames
  kPageHeaderShort,  // the signature and version
  kPageStatus,       // the movie's status
  kPageId,           // the character id
  kPageBytes,        // how many
  kPageVideo,        // the codec, the frame's width and height, and the frames
  kPageCodec,        // a codec's number, for one with no name
  kCodecH263,
  kCodecScreen,
  kCodecVp6,
  kCodecVp6Alpha,
  kCodecScreen2,
  kPageType,          // binary data's media type
  kPageNoCharacters,  // a font with no character to show
};

// The printf format of `message`; its arguments are those named above.
// MessageFormat(Message::kItem) == "%s -> %s"
const char* MessageFormat(Message message);

#endif  // ZORBX_REPORT_MESSAGES_HPP
