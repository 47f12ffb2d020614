/*
 * Wraps OpenSSL for SHA-256, random bytes and constant-time comparison, and libsodium for hex and
 * base64 text. random_token and random_uuid both draw on random_bytes, which aborts the process
 * when the generator fails instead of returning, and sha256_hex chains sha256 into hex_encode.
 */
#include "util/crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sodium/utils.h>

#include <cstdio>
#include <cstdlib>

namespace bilvaro {

std::string sha256(std::string_view data) {
  unsigned char out[32];
  unsigned int len = 0;
  // len starts at 0, so the result is only as long as the digest EVP_Digest reports writing, 32
  // bytes for SHA-256.
  EVP_Digest(data.data(), data.size(), out, &len, EVP_sha256(), nullptr);
  return std::string(reinterpret_cast<char*>(out), len);
}

std::string hex_encode(std::string_view bytes) {
  // sodium_bin2hex writes two characters per byte and a NUL: 3 bytes need 7 characters, leaving 6
  // after the pop.
  std::string out(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                 bytes.size());
  out.pop_back();  // the terminating NUL
  return out;
}

std::string sha256_hex(std::string_view data) { return hex_encode(sha256(data)); }

namespace {

std::string base64(std::string_view bytes, int variant) {
  // The length libsodium computes includes the terminating NUL, removed below.
  std::string out(sodium_base64_encoded_len(bytes.size(), variant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), variant);
  out.pop_back();  // the terminating NUL
  return out;
}

}  // namespace

std::string base64url_encode(std::string_view bytes) {
  return base64(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
}

std::string base64_encode(std::string_view bytes) {
  return base64(bytes, sodium_base64_VARIANT_ORIGINAL);
}

std::optional<std::string> base64url_decode(std::string_view text) {
  // One text per byte string: libsodium refuses padding, characters outside the alphabet,
  // a length no encoding has and leftover bits that are not zero, so a signed token or a
  // cursor cannot be respelt and still decode the same.
  std::string out(text.size() * 3 / 4 + 1, '\0');
  std::size_t length = 0;
  // The buffer of size*3/4+1 bytes holds any decoded length: 6 characters carry 36 bits, 4 bytes,
  // in a buffer of 5.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0) {
    return std::nullopt;
  }
  // length is the decoded byte count libsodium reports, so the buffer is cut to exactly the
  // output.
  out.resize(length);
  return out;
}

std::string random_bytes(std::size_t n) {
  std::string out(n, '\0');
  // RAND_bytes takes an int count, hence the cast.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1) {
    std::fputs("bilvaro: the random generator failed\n", stderr);
    std::abort();
  }
  return out;
}

// The default 32 bytes become 43 base64url characters.
std::string random_token(std::size_t bytes) { return base64url_encode(random_bytes(bytes)); }

std::string random_uuid() {
  std::string b = random_bytes(16);
  // The high nibble of byte 6 becomes 4, the version; the top two bits of byte 8 become 10, the
  // variant.
  b[6] = static_cast<char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<char>((b[8] & 0x3f) | 0x80);
  std::string h = hex_encode(b);
  // The 32 hex digits are split 8-4-4-4-12.
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) +
         "-" + h.substr(20);
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  // Inputs of different lengths return at once, so only the length can show in the timing.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace bilvaro
