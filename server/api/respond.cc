/*
 * Builds the API's JSON answers and reads request bodies. write serializes values recursively,
 * printing doubles in fixed notation and handing keys and other scalars to Boost.JSON. Every
 * envelope built from a JSON value goes through to_json_text. The readers append a sentence to a
 * shared Problems and return nullopt, so a handler can collect every problem before answering once
 * with invalid. fail turns ledger validation errors into that same 400 shape.
 */
#include "api/respond.h"

#include <array>
#include <charconv>
#include <set>

#include "api/api.h"
#include "fx/money.h"
#include "util/text.h"

namespace bilvaro::api {

namespace json = boost::json;

namespace {

void write(const json::value& v, std::string& out) {
  switch (v.kind()) {
    case json::kind::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& kv : v.get_object()) {
        if (!first) out.push_back(',');
        first = false;
        // Keys are passed through serialize so they come out quoted and escaped.
        out += json::serialize(json::string_view(kv.key()));
        out.push_back(':');
        write(kv.value(), out);
      }
      out.push_back('}');
      break;
    }
    case json::kind::array: {
      out.push_back('[');
      bool first = true;
      for (const auto& e : v.get_array()) {
        if (!first) out.push_back(',');
        first = false;
        write(e, out);
      }
      out.push_back(']');
      break;
    }
    case json::kind::double_: {
      std::array<char, 64> buf{};
      // Without a precision, to_chars gives the shortest fixed form that reads back exactly.
      // Example: 12.5 is written as "12.5" and 1e-5 as "0.00001".
      auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v.get_double(),
                             std::chars_format::fixed);
      out.append(buf.data(), r.ptr);
      break;
    }
    default:
      // Strings, integers, booleans and null take Boost.JSON's own text.
      out += json::serialize(v);
  }
}

}  // namespace

std::string to_json_text(const json::value& v) {
  std::string out;
  write(v, out);
  return out;
}

http::Response ok(json::value data) {
  return http::Response::json(200, to_json_text(json::object{{"success", true}, {"data", data}}));
}

http::Response ok_page(json::value data, const std::optional<std::string>& next_cursor) {
  // An absent cursor is written as null, so the last page still carries meta.nextCursor.
  json::object meta{{"nextCursor", next_cursor ? json::value(*next_cursor) : json::value(nullptr)}};
  return http::Response::json(
      200, to_json_text(json::object{{"success", true}, {"data", data}, {"meta", meta}}));
}

http::Response fail(const Error& error) {
  // The ledger's refusals of what was sent read as any other validation problem.
  if (error.fault == Fault::invalid && error.code == "VALIDATION_FAILED") {
    Problems p;
    p.add(error.message);
    return invalid(p);
  }
  return envelope_error(error);
}

http::Response ok_text(std::string_view data_json, const std::optional<std::string>& next_cursor,
                       bool paged) {
  std::string body = "{\"success\":true,\"data\":";
  body.reserve(data_json.size() + 96);
  body += data_json;
  if (paged) {
    body += ",\"meta\":{\"nextCursor\":";
    // The cursor is serialized so it arrives quoted and escaped; an absent one is the literal
    // null.
    body += next_cursor ? json::serialize(json::string_view(*next_cursor)) : "null";
    body += "}";
  }
  body += "}";
  return http::Response::json(200, std::move(body));
}

http::Response invalid(const Problems& problems) {
  json::array messages;
  // Messages keep the order in which they were added.
  for (const auto& m : problems.list) messages.emplace_back(m);
  json::object e{{"code", "VALIDATION_FAILED"}, {"message", messages}};
  return http::Response::json(400, to_json_text(json::object{{"success", false}, {"error", e}}));
}

Result<json::object> parse_object(const std::string& body) {
  // A whitespace-only body reads as {}, so a request with no body reaches the field checks instead
  // of failing as invalid JSON.
  if (body.find_first_not_of(" \t\r\n") == std::string::npos) return json::object{};
  boost::system::error_code ec;
  json::parse_options options;
  // Nesting deeper than 16 levels fails to parse and is answered as invalid JSON.
  options.max_depth = 16;
  json::value v = json::parse(body, ec, {}, options);
  if (ec) return Error{Fault::invalid, "INVALID_JSON", "The body is not valid JSON"};
  if (!v.is_object())
    return Error{Fault::invalid, "INVALID_JSON", "The body must be a JSON object"};
  return std::move(v.get_object());
}

void refuse_unknown(const json::object& body, std::initializer_list<std::string_view> allowed,
                    Problems& problems) {
  // Each unknown key adds its own problem. Example: {"x":1,"y":2} with allowed {"ids","all"} gives
  // two problems.
  for (const auto& kv : body) {
    bool known = false;
    for (auto a : allowed) known = known || kv.key() == a;
    if (!known) problems.add("unknown field " + std::string(kv.key()));
  }
}

std::size_t code_points(std::string_view text) {
  std::size_t n = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx). Example: "가a" is 4 bytes
  // but 2 code points.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

std::string trim(std::string_view text) {
  // Only space, tab, CR and LF are stripped. Example: " a b \n" becomes "a b", and an all-blank
  // text becomes empty.
  auto b = text.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  auto e = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(b, e - b + 1));
}

std::optional<std::string> read_text(const json::value& v, std::string_view field,
                                     const TextRule& rule, Problems& problems) {
  std::string name(field);
  if (!v.is_string()) {
    problems.add(name + " must be a string");
    return std::nullopt;
  }
  std::string_view raw = v.get_string();
  // Checks run on the trimmed text, so with trimming a trailing newline in a one-line field is not
  // refused.
  std::string text = rule.trim ? trim(raw) : std::string(raw);
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    bool allowed_space = rule.multiline && (c == '\n' || c == '\t');
    // C1 controls U+0080 to U+009F are encoded as 0xC2 followed by 0x80 to 0x9F. A 0xC2 byte
    // followed by a byte below 0xA0 is therefore one of them.
    bool c1 = c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    if (((c < 0x20 || c == 0x7F) && !allowed_space) || c1) {
      problems.add(name + (rule.multiline ? " must not contain control characters"
                                          : " must be one line without control characters"));
      return std::nullopt;
    }
  }
  // Empty text skips this check and is judged by `min` alone. With min 0, "" passes.
  if (!text.empty() && !has_visible_character(text)) {
    problems.add(name + " must contain a visible character");
    return std::nullopt;
  }
  // Example: "  café " trims to "café", which is 5 bytes and 4 code points, so it passes max 4.
  std::size_t n = code_points(text);
  if (n < rule.min) {
    problems.add(rule.min == 1
                     ? name + " must not be empty"
                     : name + " must be at least " + std::to_string(rule.min) + " characters");
    return std::nullopt;
  }
  if (n > rule.max) {
    problems.add(name + " must be at most " + std::to_string(rule.max) + " characters");
    return std::nullopt;
  }
  return text;
}

bool is_uuid(std::string_view t) {
  // Only lowercase hex with hyphens at 8, 13, 18 and 23 passes; an uppercase UUID is refused.
  if (t.size() != 36) return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

std::optional<std::string> read_id(const json::value& v, std::string_view field,
                                   Problems& problems) {
  if (!v.is_string() || !is_uuid(v.get_string())) {
    problems.add(std::string(field) + " must be an id");
    return std::nullopt;
  }
  return std::string(v.get_string());
}

std::optional<std::vector<std::string>> read_ids(const json::value& v, std::string_view field,
                                                 std::size_t max, Problems& problems) {
  std::string name(field);
  // The count is checked before duplicates are dropped, so repeats count toward `max`.
  if (!v.is_array() || v.get_array().empty() || v.get_array().size() > max) {
    problems.add(name + " must be a list of 1 to " + std::to_string(max) + " ids");
    return std::nullopt;
  }
  std::vector<std::string> ids;
  std::set<std::string> seen;
  for (const auto& e : v.get_array()) {
    if (!e.is_string() || !is_uuid(e.get_string())) {
      problems.add(name + " must hold ids only");
      return std::nullopt;
    }
    std::string id(e.get_string());
    // Duplicates are dropped silently and first occurrences keep their order. Example:
    // ["a","b","a"] yields ["a","b"].
    if (seen.insert(id).second) ids.push_back(std::move(id));
  }
  return ids;
}

std::optional<bool> read_bool(const json::value& v, std::string_view field, Problems& problems) {
  if (!v.is_bool()) {
    problems.add(std::string(field) + " must be true or false");
    return std::nullopt;
  }
  return v.get_bool();
}

std::optional<std::string> read_choice(const json::value& v, std::string_view field,
                                       std::initializer_list<std::string_view> choices,
                                       Problems& problems) {
  if (v.is_string()) {
    for (auto c : choices) {
      if (v.get_string() == c) return std::string(c);
    }
  }
  // The problem lists every choice. Example: "currency must be one of KRW, USD, SGD, JPY".
  std::string list;
  for (auto c : choices) list += (list.empty() ? "" : ", ") + std::string(c);
  problems.add(std::string(field) + " must be one of " + list);
  return std::nullopt;
}

void read_typed_amount(const boost::json::object& body, const std::string& household_currency,
                       std::optional<std::int64_t>& amount, std::optional<std::string>& currency,
                       Problems& problems) {
  std::string typed_in = household_currency;
  if (auto* v = body.if_contains("currency")) {
    if (!body.if_contains("amount")) problems.add("currency is only sent together with amount");
    // An unknown currency leaves typed_in as the household's. The amount is still parsed, but the
    // problem added here refuses the request.
    if (auto c = read_choice(*v, "currency", {"KRW", "USD", "SGD", "JPY"}, problems)) typed_in = *c;
  }
  if (auto* v = body.if_contains("amount")) {
    auto parsed = fx::parse_amount(*v, *fx::find_currency(typed_in));
    // A non-empty error text marks a failed parse; amount and currency then stay unset.
    if (!parsed.error.empty()) {
      problems.add("amount " + parsed.error);
    } else {
      amount = parsed.minor;
      currency = typed_in;
    }
  }
}

}  // namespace bilvaro::api
