#include "reviews/review_extract.h"

#include <string>

#include "common/run_error.h"
#include "screen/text_writer.h"

namespace zyn {

namespace {

constexpr size_t kNameChars = 8;

// Characters DOS refuses or that would lead out of the current folder (a
// separator, a control character) all become "_".
bool Replaced(unsigned char c) {
  switch (c) {
    case ' ': case '"': case '&': case ',': case '.': case ':': case ';': case '/': case '\\':
      return true;
    default:
      return c < 32 || c == 127;
  }
}

// The line without its colour and font codes, each code and the byte after it.
void AppendPlain(std::string& out, std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == kColourCode || line[i] == kFontCode) {
      ++i;  // the code's second byte, if the line holds one
      continue;
    }
    out.push_back(line[i]);
  }
}

}  // namespace

std::string ReviewExtractName(std::string_view gameName) {
  std::string name(gameName.substr(0, kNameChars));
  for (char& c : name)
    if (Replaced(static_cast<unsigned char>(c))) c = '_';
  return name + ".rev";
}

void WriteReviewExtract(Device& d, const DosDir& dir, const PageBuffer& page, std::string_view gameName) {
  const std::string name = ReviewExtractName(gameName);
  std::string text;
  for (int n = 1; n <= page.lineCount; ++n) {
    AppendPlain(text, page.Line(n));
    text += "\r\n";
  }

  // The new extract is written whole under a name of its own beside the old
  // one and takes the old one's place only once it is complete, so a full or
  // failing disk leaves the earlier extract as it was.
  DosNewFile f = dir.Create(name, name.substr(0, name.size() - 4) + ".$$$", ZYN_AT(kModReviews));
  f.Write(text.data(), text.size(), ZYN_AT(kModReviews));
  f.Commit(ZYN_AT(kModReviews));

  d.DelayMs(200);
  d.StartTone(1000);
  d.DelayMs(100);
  d.StopTone();
  d.DelayMs(100);
  d.StartTone(500);
  d.DelayMs(100);
  d.StopTone();
  d.DelayMs(200);
}

}  // namespace zyn
