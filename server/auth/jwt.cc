/*
 * Implements Jwk over OpenSSL EVP keys, plus JWT signing and verification built on it. A Jwk holds
 * its EVP_PKEY through a shared_ptr whose deleter is EVP_PKEY_free, so copies share one key.
 * Private keys come from generation or a PEM and are ES256 only; public keys come from a JWK and
 * are ES256 or RS256. sign_jwt calls sign, while verify_jwt picks a key by alg and kid, calls
 * verify, then checks the time, issuer and audience claims. ES256 signatures use the JWS raw r||s
 * form and are converted to and from OpenSSL's DER form at the edges.
 */
#include "auth/jwt.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

#include <boost/json.hpp>
#include <limits>

#include "util/crypto.h"

namespace bilvaro::auth {

namespace json = boost::json;

namespace {

// pkey casts the type-erased pointer back to the key; own attaches the matching deleter.
EVP_PKEY* pkey(const std::shared_ptr<void>& p) { return static_cast<EVP_PKEY*>(p.get()); }
std::shared_ptr<void> own(EVP_PKEY* p) {
  return std::shared_ptr<void>(p, [](void* k) { EVP_PKEY_free(static_cast<EVP_PKEY*>(k)); });
}

// Big-endian bytes left-padded with zeros to exactly width, as JWK coordinates and raw ECDSA
// halves need. For example, a 31-byte r becomes 32 bytes with a leading zero.
std::string bn_bytes(const BIGNUM* bn, int width) {
  std::string out(static_cast<std::size_t>(width), '\0');
  BN_bn2binpad(bn, reinterpret_cast<unsigned char*>(out.data()), width);
  return out;
}

// x and y arrive already base64url-encoded and go into the canonical JSON text as they are; the
// thumbprint is the base64url SHA-256 of that text.
std::string ec_thumbprint(const std::string& x, const std::string& y) {
  // RFC 7638: members in lexicographic order, no whitespace.
  std::string canonical = R"({"crv":"P-256","kty":"EC","x":")" + x + R"(","y":")" + y + R"("})";
  return base64url_encode(sha256(canonical));
}

Error invalid(std::string message) {
  return Error::unauthorized("bad_jwt", "invalid JWT: " + std::move(message));
}

std::string hmac_sha256(std::string_view secret, std::string_view input) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // With SHA-256, len comes back as 32, the length of the returned MAC.
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(input.data()), input.size(), out, &len);
  return std::string(reinterpret_cast<char*>(out), len);
}

std::string encode_part(const json::object& o) { return base64url_encode(json::serialize(o)); }

}  // namespace

Result<Jwk> Jwk::generate_es256() {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  if (!key) return Error::internal("cannot generate an EC key");
  Jwk jwk;
  jwk.key_ = own(key);
  jwk.alg_ = "ES256";
  jwk.has_private_ = true;
  // kid_ is still empty here, so public_jwk fills kid with the EC thumbprint, and that value
  // becomes the key's kid.
  jwk.kid_ = json::value_to<std::string>(jwk.public_jwk().at("kid"));
  return jwk;
}

Result<Jwk> Jwk::from_private_pem(std::string_view pem) {
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
  BIO_free(bio);
  if (!key) return Error::internal("the key file does not hold a PEM private key");
  // OpenSSL names P-256 prime256v1. A non-EC key, another curve or an unreadable group name is
  // refused, and the key is freed.
  char group[64] = {0};
  size_t group_len = 0;
  if (EVP_PKEY_get_base_id(key) != EVP_PKEY_EC ||
      !EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group,
                                      &group_len) ||
      std::string_view(group) != "prime256v1") {
    EVP_PKEY_free(key);
    return Error::internal("the key file does not hold a P-256 key");
  }
  Jwk jwk;
  jwk.key_ = own(key);
  jwk.alg_ = "ES256";
  jwk.has_private_ = true;
  jwk.kid_ = json::value_to<std::string>(jwk.public_jwk().at("kid"));
  return jwk;
}

Result<Jwk> Jwk::from_public_jwk(const json::object& jwk) {
  // A member's string value, or nullopt when the member is absent or not a string.
  auto str = [&](const char* name) -> std::optional<std::string> {
    auto it = jwk.find(name);
    if (it == jwk.end() || !it->value().is_string()) return std::nullopt;
    return std::string(it->value().as_string());
  };
  auto kty = str("kty");
  Jwk out;
  // A missing kid stays empty here; for EC a thumbprint replaces it below, while for RSA it stays
  // empty.
  out.kid_ = str("kid").value_or("");
  OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
  const char* type = nullptr;
  BIGNUM* n = nullptr;
  BIGNUM* e = nullptr;
  std::string point;
  if (kty == "RSA") {
    auto nb = str("n") ? base64url_decode(*str("n")) : std::nullopt;
    auto eb = str("e") ? base64url_decode(*str("e")) : std::nullopt;
    // A 256-byte modulus is 2048 bits, so any shorter n, or a missing n or e, is refused before
    // OpenSSL sees it.
    if (!nb || !eb || nb->size() < 256) {
      OSSL_PARAM_BLD_free(bld);
      return Error::bad_request("bad_jwk", "RSA key missing or shorter than 2048 bits");
    }
    n = BN_bin2bn(reinterpret_cast<const unsigned char*>(nb->data()), static_cast<int>(nb->size()),
                  nullptr);
    e = BN_bin2bn(reinterpret_cast<const unsigned char*>(eb->data()), static_cast<int>(eb->size()),
                  nullptr);
    OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, n);
    OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, e);
    type = "RSA";
    out.alg_ = "RS256";
  } else if (kty == "EC" && str("crv") == "P-256") {
    auto x = str("x") ? base64url_decode(*str("x")) : std::nullopt;
    auto y = str("y") ? base64url_decode(*str("y")) : std::nullopt;
    if (!x || !y || x->size() != 32 || y->size() != 32) {
      OSSL_PARAM_BLD_free(bld);
      return Error::bad_request("bad_jwk", "EC key coordinates malformed");
    }
    // 0x04 followed by X and Y is the SEC1 uncompressed point encoding expected for PUB_KEY: 1 +
    // 32 + 32 = 65 bytes.
    point = std::string(1, '\x04') + *x + *y;
    OSSL_PARAM_BLD_push_utf8_string(bld, OSSL_PKEY_PARAM_GROUP_NAME, "P-256", 0);
    OSSL_PARAM_BLD_push_octet_string(bld, OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size());
    type = "EC";
    out.alg_ = "ES256";
    // The thumbprint uses the coordinate strings exactly as the JWK wrote them.
    if (out.kid_.empty()) out.kid_ = ec_thumbprint(*str("x"), *str("y"));
  } else {
    OSSL_PARAM_BLD_free(bld);
    return Error::bad_request("bad_jwk", "unsupported key type");
  }
  // OSSL_PARAM_BLD_push_BN keeps only pointers to n and e, so they are freed after
  // OSSL_PARAM_BLD_to_param has copied them; every path below frees the context, params and
  // builder.
  OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(bld);
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, type, nullptr);
  EVP_PKEY* key = nullptr;
  bool ok = ctx && EVP_PKEY_fromdata_init(ctx) == 1 &&
            EVP_PKEY_fromdata(ctx, &key, EVP_PKEY_PUBLIC_KEY, params) == 1;
  EVP_PKEY_CTX_free(ctx);
  OSSL_PARAM_free(params);
  OSSL_PARAM_BLD_free(bld);
  BN_free(n);
  BN_free(e);
  if (!ok || !key) return Error::bad_request("bad_jwk", "the key is not valid");
  out.key_ = own(key);
  return out;
}

std::string Jwk::private_pem() const {
  // A public-only key yields an empty string; otherwise the result is an unencrypted PEM of the
  // private key.
  if (!has_private_) return {};
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, pkey(key_), nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long len = BIO_get_mem_data(bio, &data);
  std::string out(data, static_cast<std::size_t>(len));
  BIO_free(bio);
  return out;
}

json::object Jwk::public_jwk() const {
  json::object o;
  // ES256 keys export 32-byte padded coordinates; every other alg takes the RSA branch.
  if (alg_ == "ES256") {
    BIGNUM* x = nullptr;
    BIGNUM* y = nullptr;
    EVP_PKEY_get_bn_param(pkey(key_), OSSL_PKEY_PARAM_EC_PUB_X, &x);
    EVP_PKEY_get_bn_param(pkey(key_), OSSL_PKEY_PARAM_EC_PUB_Y, &y);
    std::string xs = base64url_encode(bn_bytes(x, 32));
    std::string ys = base64url_encode(bn_bytes(y, 32));
    BN_free(x);
    BN_free(y);
    o["kty"] = "EC";
    o["crv"] = "P-256";
    o["x"] = xs;
    o["y"] = ys;
    // For EC, an empty kid is replaced by the thumbprint of the exported coordinates, matching
    // what generate_es256 and from_public_jwk derive.
    o["kid"] = kid_.empty() ? ec_thumbprint(xs, ys) : kid_;
  } else {
    BIGNUM* n = nullptr;
    BIGNUM* e = nullptr;
    EVP_PKEY_get_bn_param(pkey(key_), OSSL_PKEY_PARAM_RSA_N, &n);
    EVP_PKEY_get_bn_param(pkey(key_), OSSL_PKEY_PARAM_RSA_E, &e);
    o["kty"] = "RSA";
    // RSA numbers use their minimal byte length, with no padding.
    o["n"] = base64url_encode(bn_bytes(n, BN_num_bytes(n)));
    o["e"] = base64url_encode(bn_bytes(e, BN_num_bytes(e)));
    BN_free(n);
    BN_free(e);
    o["kid"] = kid_;
  }
  o["alg"] = alg_;
  o["use"] = "sig";
  return o;
}

std::optional<std::string> Jwk::sign(std::string_view input) const {
  if (!has_private_) return std::nullopt;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // The buffer is sized by EVP_PKEY_get_size, the largest possible signature; EVP_DigestSign
  // lowers len to the actual DER length.
  std::string der(EVP_PKEY_get_size(pkey(key_)), '\0');
  size_t len = der.size();
  bool ok = EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, pkey(key_)) == 1 &&
            EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(der.data()), &len,
                           reinterpret_cast<const unsigned char*>(input.data()), input.size()) == 1;
  EVP_MD_CTX_free(ctx);
  if (!ok) return std::nullopt;
  // OpenSSL yields a DER ECDSA signature; JWS wants r and s each padded to 32 bytes and
  // concatenated, 64 bytes in all. Only ES256 keys ever have a private half, so this path always
  // parses ECDSA DER.
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  ECDSA_SIG* sig = d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(len));
  if (!sig) return std::nullopt;
  std::string raw = bn_bytes(ECDSA_SIG_get0_r(sig), 32) + bn_bytes(ECDSA_SIG_get0_s(sig), 32);
  ECDSA_SIG_free(sig);
  return raw;
}

bool Jwk::verify(std::string_view input, std::string_view signature) const {
  std::string der;
  if (alg_ == "ES256") {
    // A raw ES256 signature must be exactly 64 bytes, r in the first 32 and s in the last 32, and
    // it is re-encoded as DER for OpenSSL. ECDSA_SIG_set0 takes ownership of r and s, so freeing
    // sig frees them too.
    if (signature.size() != 64) return false;
    ECDSA_SIG* sig = ECDSA_SIG_new();
    BIGNUM* r = BN_bin2bn(reinterpret_cast<const unsigned char*>(signature.data()), 32, nullptr);
    BIGNUM* s =
        BN_bin2bn(reinterpret_cast<const unsigned char*>(signature.data()) + 32, 32, nullptr);
    ECDSA_SIG_set0(sig, r, s);
    unsigned char* buffer = nullptr;
    int len = i2d_ECDSA_SIG(sig, &buffer);
    ECDSA_SIG_free(sig);
    if (len <= 0) return false;
    der.assign(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(len));
    OPENSSL_free(buffer);
  } else {
    // RS256 signature bytes go to OpenSSL unchanged.
    der.assign(signature);
  }
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  bool ok =
      EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, pkey(key_)) == 1 &&
      EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(der.data()), der.size(),
                       reinterpret_cast<const unsigned char*>(input.data()), input.size()) == 1;
  EVP_MD_CTX_free(ctx);
  return ok;
}

std::string sign_jwt(const json::object& claims, const Jwk& key) {
  // The header names the key's alg and kid; when sign returns nullopt, the third part of the token
  // is empty.
  json::object header{{"alg", key.alg()}, {"typ", "JWT"}, {"kid", key.kid()}};
  std::string input = encode_part(header) + "." + encode_part(claims);
  return input + "." + base64url_encode(key.sign(input).value_or(""));
}

std::string sign_jwt_hs256(const json::object& claims, std::string_view secret) {
  // There is no kid, because HS256 tokens are checked against the one configured secret.
  json::object header{{"alg", "HS256"}, {"typ", "JWT"}};
  std::string input = encode_part(header) + "." + encode_part(claims);
  return input + "." + base64url_encode(hmac_sha256(secret, input));
}

Result<json::object> verify_jwt(std::string_view token, const VerifyOptions& options) {
  auto dot1 = token.find('.');
  // Exactly two dots are required. Fewer, or a third one, gives "not three parts". The signed
  // input is everything before the second dot.
  auto dot2 = dot1 == std::string_view::npos ? dot1 : token.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos || token.find('.', dot2 + 1) != std::string_view::npos) {
    return invalid("not three parts");
  }
  std::string_view input = token.substr(0, dot2);
  auto header_text = base64url_decode(token.substr(0, dot1));
  auto payload_text = base64url_decode(token.substr(dot1 + 1, dot2 - dot1 - 1));
  auto signature = base64url_decode(token.substr(dot2 + 1));
  if (!header_text || !payload_text || !signature) return invalid("bad encoding");
  boost::system::error_code ec;
  json::value header = json::parse(*header_text, ec);
  if (ec || !header.is_object()) return invalid("bad header");
  const auto* alg = header.as_object().if_contains("alg");
  // The expected alg comes from options, so a header naming none or any other algorithm is refused
  // before a key or secret is used.
  if (!alg || !alg->is_string() || alg->as_string() != options.alg) {
    return invalid("unexpected algorithm");
  }
  // "crit" names header parameters a recipient must understand to accept the token
  // (RFC 7515 §4.1.11); this one understands none, so a token that has it is refused.
  if (header.as_object().contains("crit")) return invalid("critical header not understood");
  if (options.alg == "HS256") {
    // An empty secret refuses every HS256 token; otherwise the MAC is recomputed over the input
    // and compared in constant time.
    if (options.hs256_secret.empty() ||
        !constant_time_equal(hmac_sha256(options.hs256_secret, input), *signature)) {
      return invalid("bad signature");
    }
  } else {
    if (!options.keys || options.keys->empty()) return invalid("no key");
    const auto* kid = header.as_object().if_contains("kid");
    const Jwk* key = nullptr;
    for (const auto& k : *options.keys) {
      if (k.alg() != options.alg) continue;
      // Keys of another algorithm are skipped. With a string kid, the key must carry that exact
      // kid; without one, the whole set must hold exactly one key. Example: two keys and no kid
      // gives "unknown key".
      if (kid && kid->is_string() ? k.kid() == kid->as_string() : options.keys->size() == 1) {
        key = &k;
        break;
      }
    }
    if (!key) return invalid("unknown key");
    if (!key->verify(input, *signature)) return invalid("bad signature");
  }
  json::value payload = json::parse(*payload_text, ec);
  if (ec || !payload.is_object()) return invalid("bad payload");
  auto& claims = payload.as_object();
  // Reads a numeric claim as int64. An absent claim gives nullopt, an int64 is returned as is, and
  // a uint64 is capped at INT64_MAX. An in-range double is truncated, so 1700000000.7 becomes
  // 1700000000. Anything else gives INT64_MIN, which marks a malformed value.
  auto number = [&](const char* name) -> std::optional<std::int64_t> {
    const auto* v = claims.if_contains(name);
    if (!v) return std::nullopt;
    if (v->is_int64()) return v->as_int64();
    if (v->is_uint64()) {
      return v->as_uint64() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                 ? std::numeric_limits<std::int64_t>::max()
                 : static_cast<std::int64_t>(v->as_uint64());
    }
    if (v->is_double()) {
      double d = v->as_double();
      // Out-of-range doubles have no integer value; treat them as malformed.
      if (!(d > -9.0e18 && d < 9.0e18)) return std::numeric_limits<std::int64_t>::min();
      return static_cast<std::int64_t>(d);
    }
    return std::numeric_limits<std::int64_t>::min();  // present but not a number
  };
  auto exp = number("exp");
  // exp is mandatory and must be numeric.
  if (!exp || *exp == std::numeric_limits<std::int64_t>::min()) return invalid("no expiry");
  // With exp 1000 and leeway 30, the token is accepted up to now 1029 and expired from now 1030.
  if (options.now >= *exp + options.leeway) return invalid("expired");
  // nbf and iat are optional; each may lie up to leeway seconds ahead of now.
  if (auto nbf = number("nbf"); nbf && options.now + options.leeway < *nbf) {
    return invalid("not yet valid");
  }
  if (auto iat = number("iat"); iat && options.now + options.leeway < *iat) {
    return invalid("issued in the future");
  }
  if (!options.issuers.empty()) {
    // iss must be a string equal to one of the listed issuers; a missing or non-string iss never
    // matches.
    const auto* iss = claims.if_contains("iss");
    bool match = false;
    for (const auto& want : options.issuers) {
      if (iss && iss->is_string() && iss->as_string() == want) match = true;
    }
    if (!match) return invalid("wrong issuer");
  }
  if (!options.audiences.empty()) {
    const auto* aud = claims.if_contains("aud");
    bool match = false;
    auto check = [&](const json::value& v) {
      if (!v.is_string()) return;
      for (const auto& want : options.audiences) {
        if (v.as_string() == want) match = true;
      }
    };
    // aud may be a single string or an array; one matching string is enough, and non-string
    // entries are ignored.
    if (aud && aud->is_array()) {
      for (const auto& v : aud->as_array()) check(v);
    } else if (aud) {
      check(*aud);
    }
    if (!match) return invalid("wrong audience");
  }
  // The claims object is moved out of the parsed payload instead of being copied.
  return std::move(claims);
}

}  // namespace bilvaro::auth
