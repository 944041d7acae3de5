/*
 * Turns movie facts and errors into lines from the message table. Failure prints its own line and
 * then has DiagnoseSystemError put the error number into words. Finish belongs after the last
 * line, since it flushes `out_` and tells whether the report got through.
 */
#include "extractor/Report.hpp"

#include <cerrno>
#include <cstring>

#include "extractor/Version.hpp"

void Report::Write(std::FILE* to, const String& line) { std::fprintf(to, "%s\n", line.CStr()); }

void Report::Help(bool onError) const { Write(onError ? err_ : out_, MessageFormat(Message::kHelp)); }

void Report::Banner() const {
  Line(Message::kBanner, ZORBX_VERSION);
  Line(Message::kCredit);
  EmptyLine();
}

void Report::Header(const String& name, const MovieHeader& header) const {
  Line(Message::kFilename, name);
  Line(Message::kSignature, header.signature);
  Line(Message::kVersion, header.version);
  Line(Message::kFilesize, static_cast<std::int32_t>(header.fileLength));
  // Without the frame fields the header stops after four lines, with no empty line to close it.
  if (!header.framesRead) {
    return;
  }
  // Twips to pixels, truncated toward zero as the division does.
  Line(Message::kArea, header.xmin / 20, header.ymin / 20, header.xmax / 20, header.ymax / 20);
  Line(Message::kFrameRate, header.frameRate);
  Line(Message::kFrames, header.frames);
  EmptyLine();
}

void Report::Problem(const PictureResult& picture, const String& file) const {
  Message message = Message::kDamagedData;
  if (!ProblemMessage(picture.problem, message)) {
    return;
  }
  // The arguments must suit the chosen text: the unknown format's message takes the format, the
  // others width and height.
  const String line = picture.problem == PictureProblem::kUnknownFormat
                          ? Format(MessageFormat(message), picture.format)
                          : Format(MessageFormat(message), picture.width, picture.height);
  Write(out_, line);
  Diagnose(file, Message::kNotWritten, line);
}

void Report::DiagnoseSystemError(const String& subject, int systemError) const {
  switch (systemError) {
    // Zero means that no error number was recorded, so strerror would have no failure to describe.
    case 0:
      Diagnose(subject, Message::kNoSystemReason);
      break;
    case ELOOP:  // what opening with O_NOFOLLOW gives for a link
      Diagnose(subject, Message::kSymbolicLink);
      break;
    case EBADMSG:  // what the decoders give for damaged data
      Diagnose(subject, Message::kDamagedCompressedData);
      break;
    default:
      Note(subject + ": " + std::strerror(systemError));
  }
}

void Report::Failure(Message line, const String& subject, int systemError) const {
  Line(line);
  DiagnoseSystemError(subject, systemError);
}

bool Report::Finish() const {
  // Cleared so that an older error is not taken for this one. If an earlier write failed but this
  // flush succeeds, ferror still tells, `reason` stays 0 and the unknown-error text is used.
  errno = 0;
  const bool flushed = std::fflush(out_) == 0;
  if (flushed && std::ferror(out_) == 0) {
    return true;
  }
  // Saved before the formatting calls, which may change errno.
  const int reason = errno;
  Note(Format(MessageFormat(Message::kReportLost),
              reason != 0 ? std::strerror(reason) : MessageFormat(Message::kUnknownWriteError)));
  return false;
}
