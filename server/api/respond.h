// Answers and request bodies of the household API: the success envelope, validation
// problems gathered into one 400 answer, and typed readers over a JSON body object.
#pragma once

#include <boost/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/message.h"
#include "util/result.h"

namespace bilvaro::api {

// JSON text in which fractional numbers are written in plain decimal ("12.34"), never in
// exponent form, so amounts read as people wrote them.
std::string to_json_text(const boost::json::value& v);

http::Response ok(boost::json::value data);
http::Response ok_page(boost::json::value data, const std::optional<std::string>& next_cursor);
http::Response fail(const Error& error);
// The envelope around `data_json`, JSON text written by the caller; with `paged` the answer
// carries meta.nextCursor.
http::Response ok_text(std::string_view data_json, const std::optional<std::string>& next_cursor,
                       bool paged);

inline Error not_found(std::string what) {
  return {Fault::not_found, "NOT_FOUND", std::move(what)};
}

// Validation problems of one request; each is a sentence naming the field.
struct Problems {
  std::vector<std::string> list;
  void add(std::string message) { list.push_back(std::move(message)); }
  bool empty() const { return list.empty(); }
};
// The 400 answer: code "VALIDATION_FAILED", `message` the list of problems.
http::Response invalid(const Problems& problems);

// Parses a request body that must be one JSON object; an empty body reads as {}.
Result<boost::json::object> parse_object(const std::string& body);
// Adds a problem for each key of `body` outside `allowed`.
void refuse_unknown(const boost::json::object& body,
                    std::initializer_list<std::string_view> allowed, Problems& problems);

// Number of Unicode code points in UTF-8 text.
std::size_t code_points(std::string_view text);
std::string trim(std::string_view text);

struct TextRule {
  std::size_t min = 1;    // code points after trimming
  std::size_t max = 100;  // code points after trimming
  bool trim = true;
  bool multiline = false;  // line feeds and tabs allowed (a memo), else one line
};
// A present string field of a parsed body (so well-formed UTF-8: the JSON parser refuses
// any other), trimmed and length-checked; nullopt (with a problem) when it is not a
// string, holds a control character (C0 but, in multiline text, line feed
// and tab; DEL; C1), is out of bounds, or is not empty yet shows nothing (only spaces of any
// width or characters drawn as nothing). Every free text a person types into a record or an
// account passes here.
std::optional<std::string> read_text(const boost::json::value& v, std::string_view field,
                                     const TextRule& rule, Problems& problems);
// An id field: a UUID text.
bool is_uuid(std::string_view text);
std::optional<std::string> read_id(const boost::json::value& v, std::string_view field,
                                   Problems& problems);
// A list of 1..max distinct ids.
std::optional<std::vector<std::string>> read_ids(const boost::json::value& v,
                                                 std::string_view field, std::size_t max,
                                                 Problems& problems);
std::optional<bool> read_bool(const boost::json::value& v, std::string_view field,
                              Problems& problems);
std::optional<std::string> read_choice(const boost::json::value& v, std::string_view field,
                                       std::initializer_list<std::string_view> choices,
                                       Problems& problems);

// The body's "amount" as typed, in minor units of its "currency" (the household's when none
// is sent; a currency alone is refused). `amount` and `currency` are set together, and only
// when the amount is valid.
void read_typed_amount(const boost::json::object& body, const std::string& household_currency,
                       std::optional<std::int64_t>& amount, std::optional<std::string>& currency,
                       Problems& problems);

}  // namespace bilvaro::api
