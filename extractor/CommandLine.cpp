#include "extractor/CommandLine.hpp"

#include <getopt.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "report/Messages.hpp"
#include "strlib/TextFunctions.hpp"

namespace {

// Long options with no short form.
constexpr int kJsonOption = 256;
constexpr int kVideoOption = 257;
constexpr int kWritersOption = 258;
constexpr int kNamesOption = 259;
constexpr int kFoldersOption = 260;
constexpr int kOnlyOption = 261;
constexpr int kProgressOption = 262;
constexpr int kNoProgressOption = 263;
constexpr int kShapesOption = 264;
constexpr int kFontsOption = 265;
constexpr int kTextsOption = 266;
constexpr int kHtmlOption = 267;

const option kLongOptions[] = {
    {"compressed", no_argument, nullptr, 'z'},
    {"all-pictures", no_argument, nullptr, 'a'},
    {"output-dir", required_argument, nullptr, 'o'},
    {"no-clobber", no_argument, nullptr, 'n'},
    {"list", no_argument, nullptr, 'l'},
    {"jobs", required_argument, nullptr, 'j'},
    {"json", no_argument, nullptr, kJsonOption},
    {"sounds", no_argument, nullptr, 's'},
    {"video", no_argument, nullptr, kVideoOption},
    {"binary", no_argument, nullptr, 'b'},
    {"shapes", no_argument, nullptr, kShapesOption},
    {"fonts", no_argument, nullptr, kFontsOption},
    {"texts", no_argument, nullptr, kTextsOption},
    {"all", no_argument, nullptr, 'A'},
    {"only", required_argument, nullptr, kOnlyOption},
    {"names", no_argument, nullptr, kNamesOption},
    {"relative", no_argument, nullptr, 'R'},
    {"folders", no_argument, nullptr, kFoldersOption},
    {"progress", no_argument, nullptr, kProgressOption},
    {"no-progress", no_argument, nullptr, kNoProgressOption},
    {"html", no_argument, nullptr, kHtmlOption},
    {"writers", required_argument, nullptr, kWritersOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The leading ':' makes a missing argument ':' rather than '?'.
constexpr const char kShortOptions[] = ":zao:nlj:sbAhVR";

template <typename... Args>
CommandLine WrongCommandLine(Message message, const Args&... args) {
  CommandLine line;
  line.request = Request::kWrongCommandLine;
  line.problem = Format(MessageFormat(message), args...);
  return line;
}

// The option as the user wrote it, for a message about it: a long one
// without any "=value", a short one alone even where others share its word.
String Written(int shortOption, const String& argument) {
  if (Left(argument, 2) == "--") {
    const int equals = InStr(argument, "=");
    return equals > 0 ? Left(argument, equals - 1) : argument;
  }
  return Format("-%c", shortOption);
}

// The long options that `word` ("--name" or "--name=value") may stand for:
// the one it names whole, else every one it begins.
std::vector<const option*> LongOptionsNamed(const String& word) {
  const int equals = InStr(word, "=");
  const String name = MidFrom(equals > 0 ? Left(word, equals - 1) : word, 3);
  std::vector<const option*> named;
  for (const option* o = kLongOptions; o->name != nullptr; ++o) {
    if (name == o->name) {
      return {o};
    }
    if (name.Length() > 0 && Left(String(o->name), name.Length()) == name) {
      named.push_back(o);
    }
  }
  return named;
}

// What is wrong with the option getopt_long has just refused, which it
// gives as `letter` (0 for a long option it does not know).
CommandLine Refused(int letter, const String& word) {
  const bool longWord = Left(word, 2) == "--";
  if (letter == 0 && longWord) {
    return LongOptionsNamed(word).size() > 1 ? WrongCommandLine(Message::kAmbiguousOption, Written(0, word))
                                             : WrongCommandLine(Message::kUnknownOption, Written(0, word));
  }
  // A known long option given a value that it does not take names itself
  // by its letter; an unknown letter later in a word of short options
  // leaves the word before it as the last one taken.
  const std::vector<const option*> named = longWord ? LongOptionsNamed(word) : std::vector<const option*>{};
  if (named.size() == 1 && named[0]->val == letter) {
    return WrongCommandLine(Message::kTakesNoValue, Written(letter, word));
  }
  return WrongCommandLine(Message::kUnknownOption, Format("-%c", letter));
}

// A whole decimal number from 0 to `most`; false for anything else.
bool ParseCount(const char* text, int most, int& count) {
  if (*text < '0' || *text > '9') {
    return false;
  }
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || *end != '\0' || value > most) {
    return false;
  }
  count = static_cast<int>(value);
  return true;
}

// Adds the kinds that `list` names, comma-separated, to `kinds`; false,
// with the first word that names none in `unknown`, when one does not.
bool ParseKinds(const String& list, KindSet& kinds, String& unknown) {
  const int words = std::max(FieldCount(list, ','), 1);
  for (int n = 1; n <= words; ++n) {
    const String word = Field(list, n, ',');
    bool known = false;
    for (std::size_t k = 0; k < kKindCount; ++k) {
      if (word == KindName(static_cast<Kind>(k))) {
        kinds.set(k);
        known = true;
      }
    }
    if (!known) {
      unknown = word;
      return false;
    }
  }
  return true;
}

// "pictures, sounds, ..." for the message that names an unknown kind.
String KindNames() {
  String names;
  for (std::size_t k = 0; k < kKindCount; ++k) {
    names = k == 0 ? String(KindName(static_cast<Kind>(k))) : names + ", " + KindName(static_cast<Kind>(k));
  }
  return names;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const argv[]) {
  // getopt_long reorders the pointers (never the texts) and keeps its place
  // in globals: it gets a copy, and starts afresh on every call.
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) {
    arguments.push_back(const_cast<char*>(argv[i]));
  }
  arguments.push_back(nullptr);
  optind = 0;
  opterr = 0;
  CommandLine line;
  int option = 0;
  // The word that getopt_long has just taken, for a message about it.
  const auto lastWord = [&arguments]() { return String(arguments[static_cast<std::size_t>(optind - 1)]); };
  // The word of the option whose value getopt_long has just taken: the word
  // before the value, or the value's own.
  const auto valuedWord = [&]() {
    return String(optarg) == lastWord() ? String(arguments[static_cast<std::size_t>(optind - 2)])
                                        : lastWord();
  };
  while ((option = getopt_long(argc, arguments.data(), kShortOptions, kLongOptions, nullptr)) != -1) {
    switch (option) {
      case 'z':
        line.options.compressed = true;
        break;
      case 'a':
        line.options.allPictures = true;
        break;
      case 'o':
        line.options.outputFolder = String(optarg);
        break;
      case 'n':
        line.options.noClobber = true;
        break;
      case 'l':
        line.options.list = true;
        break;
      case 'j':
        if (!ParseCount(optarg, kMostJobs, line.options.jobs)) {
          return WrongCommandLine(Message::kBadJobs, Written('j', valuedWord()), kMostJobs, String(optarg));
        }
        break;
      case kJsonOption:
        line.options.json = true;
        break;
      case kWritersOption:
        if (!ParseCount(optarg, kMostWriters, line.options.writers)) {
          return WrongCommandLine(Message::kBadWriters, Written(kWritersOption, valuedWord()), kMostWriters,
                                  String(optarg));
        }
        break;
      case 's':
        line.options.sounds = true;
        break;
      case kVideoOption:
        line.options.video = true;
        break;
      case 'b':
        line.options.binary = true;
        break;
      case kShapesOption:
        line.options.shapes = true;
        break;
      case kFontsOption:
        line.options.fonts = true;
        break;
      case kTextsOption:
        line.options.texts = true;
        break;
      case kHtmlOption:
        line.options.html = true;
        break;
      case 'A':
        line.options.allPictures = true;
        line.options.sounds = true;
        line.options.video = true;
        line.options.binary = true;
        line.options.shapes = true;
        line.options.fonts = true;
        line.options.texts = true;
        break;
      case kOnlyOption: {
        String unknown;
        line.options.only = true;
        if (!ParseKinds(String(optarg), line.options.onlyKinds, unknown)) {
          return WrongCommandLine(Message::kUnknownKind, Written(kOnlyOption, valuedWord()), KindNames(),
                                  unknown);
        }
        break;
      }
      case kNamesOption:
        line.options.symbolNames = true;
        break;
      case 'R':
        line.options.relative = true;
        break;
      case kFoldersOption:
        line.options.ownFolders = true;
        break;
      case kProgressOption:
        line.options.progress = ProgressMode::kAlways;
        break;
      case kNoProgressOption:
        line.options.progress = ProgressMode::kNever;
        break;
      case 'h':
        line.request = Request::kHelp;
        break;
      case 'V':
        line.request = line.request == Request::kHelp ? Request::kHelp : Request::kVersion;
        break;
      case ':':
        return WrongCommandLine(optopt == 'j' || optopt == kWritersOption ? Message::kNeedsNumber
                                : optopt == kOnlyOption                   ? Message::kNeedsKinds
                                                                          : Message::kNeedsFolder,
                                Written(optopt, lastWord()));
      default:
        return Refused(optopt, lastWord());
    }
  }
  int standardInputs = 0;
  for (int i = optind; i < argc; ++i) {
    line.options.movies.emplace_back(arguments[static_cast<std::size_t>(i)]);
    if (line.options.movies.back() == "-") {
      ++standardInputs;
    }
  }
  // Two readers of one pipe would each get a part of it.
  if (standardInputs > 1 && line.request == Request::kRun) {
    CommandLine wrong = WrongCommandLine(Message::kStandardInputTwice);
    wrong.request = Request::kWrongMovies;
    return wrong;
  }
  // Without one folder the page's links could not stay inside it.
  if (line.options.html && line.options.outputFolder.Length() == 0 && line.request == Request::kRun) {
    CommandLine wrong = WrongCommandLine(Message::kHtmlNeedsFolder);
    wrong.request = Request::kWrongMovies;
    return wrong;
  }
  return line;
}
