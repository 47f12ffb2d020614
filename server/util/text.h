// Text folding for search and suggestions.
#pragma once

#include <string>
#include <string_view>

namespace bilvaro {

// Lower-cases ASCII and Latin-1 letters and folds full-width ASCII to ASCII; other text
// (Korean has no case) is kept. Search and suggestions compare folded text.
std::string fold_text(std::string_view text);

// `text` with each ill-formed part of its UTF-8 (a stray byte, a truncated, overlong or
// surrogate sequence) replaced by U+FFFD, one for each maximal ill-formed part; well-formed
// text comes back unchanged. For text that leaves the process as UTF-8, such as log lines.
std::string replace_invalid_utf8(std::string_view text);
// True when `text` is well-formed UTF-8 (no overlongs, no surrogates, nothing above
// U+10FFFF), by the same reading.
bool valid_utf8(std::string_view text);

// Whether well-formed UTF-8 `text` has a character that shows: one that is not a space of
// any width, a control, or a character drawn as nothing (zero-width and joiner characters,
// direction marks, the Hangul fillers, variation selectors, tags, the braille blank).
bool has_visible_character(std::string_view text);

}  // namespace bilvaro

namespace bilvaro {

// The name an account shows when its provider gives none: the part of its e-mail address
// before "@" (the whole address when it has none).
std::string default_display_name(std::string_view email);

}  // namespace bilvaro
