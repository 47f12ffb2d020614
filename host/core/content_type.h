// Content types of embedded files: the file's signature first, its extension
// second. Files whose name ends in ".svg" always go by extension, because an
// SVG document often opens with an XML declaration.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bilvaro {

// The type named by a well-known signature at the start of `content` (images,
// fonts, archives and office documents, HTML and XML text), or nullopt.
std::optional<std::string> SniffContentType(std::string_view content);

// The type by extension; unknown extensions and names without one give "text/html".
std::string ContentTypeForExtension(std::string_view key);

// The type the site service answers for the file `key` with bytes `content`.
std::string ContentTypeFor(std::string_view key, std::string_view content);

}  // namespace bilvaro
