// Small cryptographic helpers: hashes and random values on OpenSSL, the encodings on
// libsodium.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bilvaro {

std::string sha256(std::string_view data);  // raw 32 bytes
std::string sha256_hex(std::string_view data);
std::string hex_encode(std::string_view bytes);  // lower case

std::string base64url_encode(std::string_view bytes);  // no padding
std::string base64_encode(std::string_view bytes);     // the standard alphabet, padded
// The canonical unpadded form only: nullopt on padding, on characters outside the
// alphabet and on leftover bits that are not zero.
std::optional<std::string> base64url_decode(std::string_view text);

// Bytes from the operating system's cryptographic generator. Aborts if it fails:
// continuing without randomness would issue guessable tokens.
std::string random_bytes(std::size_t n);
std::string random_token(std::size_t bytes = 32);  // base64url of random bytes
std::string random_uuid();                         // version 4, lower-case text

// Comparison whose time does not depend on where the inputs differ.
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace bilvaro
