#include "util/text.h"

namespace bilvaro {

std::string fold_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') {
      out.push_back(static_cast<char>(c + 32));
    } else if (c == 0xC3 && i + 1 < text.size()) {
      // U+00C0..U+00DE (but U+00D7) lower-case by adding 0x20 to the second byte.
      unsigned char d = static_cast<unsigned char>(text[i + 1]);
      out.push_back(static_cast<char>(c));
      out.push_back(static_cast<char>(d >= 0x80 && d <= 0x9E && d != 0x97 ? d + 0x20 : d));
      ++i;
    } else if (c == 0xEF && i + 2 < text.size()) {
      // Full-width forms U+FF01..U+FF5E become ASCII.
      unsigned char d = static_cast<unsigned char>(text[i + 1]);
      unsigned char e = static_cast<unsigned char>(text[i + 2]);
      unsigned cp = ((c & 0x0F) << 12) | ((d & 0x3F) << 6) | (e & 0x3F);
      if (cp >= 0xFF01 && cp <= 0xFF5E) {
        char a = static_cast<char>(cp - 0xFF01 + 0x21);
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
        out.push_back(a);
      } else {
        out.append(text.substr(i, 3));
      }
      i += 2;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

namespace {

// The length of the well-formed UTF-8 sequence at `i`, or 0 with `ill_formed` set to the
// length of the maximal ill-formed part there (at least 1).
std::size_t sequence_at(std::string_view text, std::size_t i, std::size_t& ill_formed) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  // The length the lead byte announces and the range its second byte must fall in, which
  // excludes overlongs, surrogates and code points above U+10FFFF.
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  }
  std::size_t good = length == 0 ? 0 : 1;  // bytes of the sequence that fit so far
  while (good > 0 && good < length && i + good < text.size()) {
    unsigned char next = static_cast<unsigned char>(text[i + good]);
    bool fits = good == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
    if (!fits) break;
    ++good;
  }
  if (length > 0 && good == length) return length;
  ill_formed = good == 0 ? 1 : good;
  return 0;
}

}  // namespace

std::string replace_invalid_utf8(std::string_view text) {
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0, bad = 0; i < text.size();) {
    if (std::size_t n = sequence_at(text, i, bad)) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      out.append(kReplacement);
      i += bad;
    }
  }
  return out;
}

bool valid_utf8(std::string_view text) {
  for (std::size_t i = 0, bad = 0; i < text.size();) {
    std::size_t n = sequence_at(text, i, bad);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

namespace {

// Code points that show nothing, or only blank space, where they stand.
bool invisible(char32_t c) {
  if (c <= 0x20 || (c >= 0x7F && c <= 0xA0)) return true;  // controls, spaces, NBSP
  switch (c) {
    case 0x00AD:  // soft hyphen
    case 0x034F:  // combining grapheme joiner
    case 0x061C:  // Arabic letter mark
    case 0x115F:  // Hangul choseong filler
    case 0x1160:  // Hangul jungseong filler
    case 0x1680:  // Ogham space mark
    case 0x17B4:
    case 0x17B5:  // Khmer inherent vowels
    case 0x202F:  // narrow no-break space
    case 0x205F:  // medium mathematical space
    case 0x2800:  // braille pattern blank
    case 0x3000:  // ideographic space
    case 0x3164:  // Hangul filler
    case 0xFEFF:  // zero-width no-break space
    case 0xFFA0:  // half-width Hangul filler
      return true;
    default:
      break;
  }
  return (c >= 0x180B && c <= 0x180F) ||    // Mongolian selectors and vowel separator
         (c >= 0x2000 && c <= 0x200F) ||    // spaces, zero-width characters, direction marks
         (c >= 0x2028 && c <= 0x202E) ||    // line and paragraph separators, embeddings
         (c >= 0x2060 && c <= 0x206F) ||    // word joiner, invisible operators, isolates
         (c >= 0xFE00 && c <= 0xFE0F) ||    // variation selectors
         (c >= 0xFFF0 && c <= 0xFFF8) ||    // unassigned specials
         (c >= 0x1D173 && c <= 0x1D17A) ||  // musical formatting
         (c >= 0xE0000 && c <= 0xE0FFF);    // tags, variation selectors supplement
}

}  // namespace

bool has_visible_character(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    if (!invisible(cp)) return true;
    i += length;
  }
  return false;
}

}  // namespace bilvaro

namespace bilvaro {

std::string default_display_name(std::string_view email) {
  auto at = email.find('@');
  std::string_view local = at == std::string_view::npos || at == 0 ? email : email.substr(0, at);
  return std::string(local);
}

}  // namespace bilvaro
