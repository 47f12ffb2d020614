/*
 * Reads and writes a member's notices and briefings through SQL on notifications, briefings and
 * briefing_actions. Reads pick each text's plain column or its _en twin inside the query, by
 * joining the reader's users row and testing its locale. Writers take a Connection and run in the
 * caller's transaction, while the member-facing calls use the Database directly or open their own
 * transaction. Notices can be checked by key and grouped into batches that grow in place.
 * Briefings keep their amounts in their figures currency, so reconvert() can rewrite the shown
 * texts whenever the household's currency changes.
 */
#include "ledger/notices.h"

#include <boost/json.hpp>

#include "fx/money.h"
#include "ledger/errors.h"
#include "ledger/statements.h"
#include "util/crypto.h"

namespace bilvaro::ledger::notices {

namespace {

// `column` of table alias `t` in the language of the reader `u`: its English twin when the
// reader reads English and the row has English texts (`written_en` is one of them).
std::string in_language(const std::string& t, const std::string& column,
                        const std::string& written_en) {
  // The alias u must name the reader's users row, joined by the calling query. t, column and
  // written_en are pasted into the SQL as text, and every caller here passes fixed identifiers.
  // English is chosen by written_en alone, so sub switches to sub_en whenever title_en is set.
  return "CASE WHEN u.locale = 'en' AND " + t + "." + written_en + " IS NOT NULL THEN " + t + "." +
         column + "_en ELSE " + t + "." + column + " END";
}

}  // namespace

Result<std::vector<Notice>> list(store::Database& db, const std::string& hid,
                                 const std::string& uid, const std::optional<After>& after,
                                 int limit) {
  std::string where = " WHERE n.household_id = ? AND n.user_id = ?";
  store::Params params{hid, uid};
  // The cursor keeps the ORDER BY's descending (created_at, id) order. With after = {500, "b"},
  // the next rows are those at 500 with an id below "b" and then all rows before 500, so ties in
  // time are neither repeated nor skipped.
  if (after) {
    std::string created = std::to_string(after->created);
    where += " AND (n.created_at < ? OR (n.created_at = ? AND n.id < ?))";
    params.insert(params.end(), {created, created, after->id});
  }
  // One row beyond limit is fetched and returned untrimmed, so out holds up to limit + 1 notices;
  // limit 20 asks for LIMIT 21.
  auto rows = db.query(
      "SELECT n.id AS id, n.kind AS kind, " + in_language("n", "title", "title_en") +
          " AS title, " + in_language("n", "sub", "title_en") +
          " AS sub, n.created_at AS created_at, n.read_at AS read_at, "
          "n.target_screen AS target_screen FROM notifications n "
          "JOIN users u ON u.id = n.user_id" +
          where + " ORDER BY n.created_at DESC, n.id DESC LIMIT " + std::to_string(limit + 1),
      params);
  if (!rows) return rows.error();
  // Column positions are looked up once by the aliases given in the SELECT.
  const std::size_t id = rows->column("id"), kind = rows->column("kind"),
                    title = rows->column("title"), sub = rows->column("sub"),
                    created = rows->column("created_at"), read = rows->column("read_at"),
                    screen = rows->column("target_screen");
  std::vector<Notice> out(rows->rows.size());
  for (std::size_t r = 0; r < out.size(); ++r) {
    // An unread notice gets a nullopt read_at, while sub and target_screen are taken as values and
    // may be NULL.
    out[r] = {
        .id = rows->take_text(r, id),
        .kind = rows->take_text(r, kind),
        .title = rows->take_text(r, title),
        .sub = rows->take(r, sub),
        .created_at = rows->integer(r, created),
        .read_at = rows->is_null(r, read) ? std::nullopt : std::optional(rows->integer(r, read)),
        .target_screen = rows->take(r, screen)};
  }
  return out;
}

Status mark_read(store::Database& db, const std::string& hid, const std::string& uid,
                 const std::vector<std::string>& ids, std::int64_t now_micros) {
  // The check and the update share one transaction, so nothing is marked unless every id passes.
  return db.transaction([&](store::Connection& c) -> Status {
    store::Params params{std::to_string(now_micros), hid, uid};
    std::string sql =
        "UPDATE notifications SET read_at = ? WHERE household_id = ? AND user_id = ? AND "
        "read_at IS NULL";
    // An empty ids list marks every unread notice of this member in the household.
    if (!ids.empty()) {
      store::Params check{hid, uid};
      check.insert(check.end(), ids.begin(), ids.end());
      // Only rows of this household and member are counted, and IN counts each matching row once.
      // An unknown id, another member's id or a repeated id therefore leaves the count below
      // ids.size(), and the whole call fails with not_found.
      auto found = c.query(
          "SELECT COUNT(*) AS n FROM notifications WHERE household_id = ? AND user_id = ? AND "
          "id IN (" +
              placeholders(ids.size()) + ")",
          check);
      if (!found) return found.error();
      if (found->integer(0, found->column("n")) != static_cast<std::int64_t>(ids.size())) {
        return not_found("No such notification");
      }
      // Notices that are already read pass the check but are untouched by read_at IS NULL, so
      // their first read time stands. Params follow the SQL's order: now, household, member, then
      // the ids.
      sql += " AND id IN (" + placeholders(ids.size()) + ")";
      params.insert(params.end(), ids.begin(), ids.end());
    }
    return status_of(c.query(sql, params));
  });
}

Result<std::vector<std::string>> briefing_ids(store::Database& db, const std::string& hid,
                                              const std::string& uid) {
  // Household-wide briefings (user_id NULL) are listed along with the member's own. COALESCE turns
  // a missing rate_day into '', which sorts last under DESC; written_at and then id break ties,
  // and at most 100 ids come back.
  auto rows = db.query(
      "SELECT id FROM briefings WHERE household_id = ? AND (user_id IS NULL OR user_id = ?) "
      "ORDER BY COALESCE(rate_day, '') DESC, written_at DESC, id DESC LIMIT 100",
      {hid, uid});
  if (!rows) return rows.error();
  const std::size_t id = rows->column("id");
  std::vector<std::string> out;
  for (std::size_t r = 0; r < rows->rows.size(); ++r) out.push_back(rows->take_text(r, id));
  return out;
}

Result<Briefing> briefing(store::Database& db, const std::string& hid, const std::string& uid,
                          const std::string& id) {
  // Joining users on the reader's id gives in_language its u.locale, and a reader without a users
  // row yields no row and so not_found. Whether the English label is used hangs on paragraphs_en,
  // not on label_en.
  auto rows =
      db.query("SELECT b.id AS id, b.kind AS kind, " + in_language("b", "label", "paragraphs_en") +
                   " AS label, b.written_at AS written_at, " +
                   in_language("b", "paragraphs", "paragraphs_en") +
                   " AS paragraphs, b.helpful AS helpful FROM briefings b "
                   "JOIN users u ON u.id = ? WHERE b.household_id = ? AND b.id = ? AND "
                   "(b.user_id IS NULL OR b.user_id = ?)",
               {uid, hid, id, uid});
  if (!rows) return rows.error();
  if (rows->empty()) return not_found("No such briefing");
  // Actions come back in their stored position order, and cta switches to English together with
  // text, both keyed on text_en.
  auto actions =
      db.query("SELECT a.id AS id, a.icon AS icon, " + in_language("a", "text", "text_en") +
                   " AS text, " + in_language("a", "cta", "text_en") +
                   " AS cta, a.is_primary AS is_primary, a.kind AS kind, "
                   "a.payload AS payload, a.done AS done FROM briefing_actions a "
                   "JOIN users u ON u.id = ? "
                   "WHERE a.household_id = ? AND a.briefing_id = ? ORDER BY a.position",
               {uid, hid, id});
  if (!actions) return actions.error();
  // A NULL helpful means not yet rated and becomes nullopt; any nonzero integer reads as true.
  const std::size_t helpful = rows->column("helpful");
  Briefing out{.id = rows->take_text(0, rows->column("id")),
               .kind = rows->take_text(0, rows->column("kind")),
               .label = rows->take_text(0, rows->column("label")),
               .written_at = rows->integer(0, rows->column("written_at")),
               .paragraphs = rows->take_text(0, rows->column("paragraphs")),
               .helpful = rows->is_null(0, helpful) ? std::nullopt
                                                    : std::optional(rows->integer(0, helpful) != 0),
               .actions = {}};
  const std::size_t a_id = actions->column("id"), icon = actions->column("icon"),
                    text = actions->column("text"), cta = actions->column("cta"),
                    primary = actions->column("is_primary"), kind = actions->column("kind"),
                    payload = actions->column("payload"), done = actions->column("done");
  for (std::size_t r = 0; r < actions->rows.size(); ++r) {
    out.actions.push_back({.id = actions->take_text(r, a_id),
                           .icon = actions->take_text(r, icon),
                           .text = actions->take_text(r, text),
                           .cta = actions->take_text(r, cta),
                           .primary = actions->integer(r, primary) != 0,
                           .kind = actions->take_text(r, kind),
                           .payload = actions->take(r, payload),
                           .done = actions->integer(r, done) != 0});
  }
  return out;
}

Status rate_briefing(store::Database& db, const std::string& hid, const std::string& id,
                     const store::Value& helpful) {
  // The briefing is found by household and id only, whichever member rates it. helpful is written
  // as given, NULL included, and since affected rows are not checked, a missing briefing still
  // returns success.
  return status_of(db.query("UPDATE briefings SET helpful = ? WHERE household_id = ? AND id = ?",
                            {helpful, hid, id}));
}

Status mark_action_done(store::Database& db, const std::string& hid, const std::string& briefing_id,
                        const std::string& action_id) {
  auto r = db.query(
      "UPDATE briefing_actions SET done = 1 WHERE household_id = ? AND briefing_id = ? AND id = ?",
      {hid, briefing_id, action_id});
  if (!r) return r.error();
  // Zero affected rows means no action with these ids exists in this household, which is reported
  // as not_found.
  if (r->affected == 0) return not_found("No such briefing action");
  return {};
}

Result<bool> add(store::Connection& c, const std::string& hid, const NewNotice& n,
                 std::int64_t now_micros) {
  // An empty sub is stored as NULL rather than as an empty string.
  auto sub = [](const NoticeText& t) {
    return t.sub.empty() ? store::Value() : store::Value(t.sub);
  };
  // ON CONFLICT DO NOTHING turns a conflicting insert into zero affected rows and a false result
  // instead of an error. A written row gets a fresh random id and now as created_at.
  auto r = c.query(
      "INSERT INTO notifications (id, household_id, user_id, kind, title, sub, title_en, sub_en, "
      "target_screen, created_at, dedupe_key, batch_from) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
      {random_uuid(), hid, n.user_id, n.kind, n.ko.title, sub(n.ko), n.en.title, sub(n.en),
       n.screen, std::to_string(now_micros), n.key, n.batch_from});
  if (!r) return r.error();
  return r->affected > 0;
}

Result<bool> has_key(store::Connection& c, const std::string& hid, const std::string& uid,
                     const std::vector<std::string>& keys) {
  store::Params params{hid, uid};
  params.insert(params.end(), keys.begin(), keys.end());
  // True when any one of keys is already on a notice of this member, read or unread.
  auto r = c.query(
      "SELECT 1 FROM notifications WHERE household_id = ? AND user_id = ? AND dedupe_key IN (" +
          placeholders(keys.size()) + ")",
      params);
  if (!r) return r.error();
  return !r->empty();
}

Result<bool> has_unread(store::Connection& c, const std::string& hid, const std::string& uid,
                        const std::string& kind) {
  auto r = c.query(
      "SELECT 1 FROM notifications WHERE household_id = ? AND user_id = ? AND kind = ? AND "
      "read_at IS NULL",
      {hid, uid, kind});
  if (!r) return r.error();
  return !r->empty();
}

Result<std::optional<Batch>> open_batch(store::Connection& c, const std::string& hid,
                                        const std::string& uid, const std::string& from,
                                        std::int64_t since_micros) {
  // Only an unread notice with the same batch_from, created at or after since_micros, can take
  // more; the newest such notice is picked.
  auto r = c.query(
      "SELECT id, batch_count FROM notifications WHERE household_id = ? AND user_id = ? AND "
      "batch_from = ? AND read_at IS NULL AND created_at >= ? ORDER BY created_at DESC LIMIT 1",
      {hid, uid, from, std::to_string(since_micros)});
  if (!r) return r.error();
  if (r->empty()) return std::optional<Batch>();
  return std::optional<Batch>(Batch{r->take_text(0, r->column("id")),
                                    static_cast<int>(r->integer(0, r->column("batch_count")))});
}

Status grow_batch(store::Connection& c, const std::string& hid, const std::string& id, int count,
                  const NoticeText& ko, const NoticeText& en, std::int64_t now_micros) {
  // created_at moves to now, so the grown notice rises to the top of list(), and open_batch's
  // window check then counts from this latest growth.
  return status_of(c.query(
      "UPDATE notifications SET batch_count = ?, title = ?, sub = ?, title_en = ?, sub_en = ?, "
      "created_at = ? WHERE household_id = ? AND id = ?",
      {std::to_string(count), ko.title, ko.sub, en.title, en.sub, std::to_string(now_micros), hid,
       id}));
}

Result<std::optional<std::string>> add_briefing(store::Connection& c, const std::string& hid,
                                                const NewBriefing& b, std::int64_t now_micros) {
  std::string id = random_uuid();
  // On a conflict no briefing row is written, nullopt comes back and no actions are inserted for
  // it.
  auto r = c.query(
      "INSERT INTO briefings (id, household_id, user_id, kind, label, written_at, paragraphs, "
      "label_en, paragraphs_en, period_start, figures_currency, rate_day) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING",
      {id, hid, b.user_id, b.kind, b.ko.label, std::to_string(now_micros), b.ko.paragraphs,
       b.en.label, b.en.paragraphs, b.period_start, b.figures_currency, b.rate_day});
  if (!r) return r.error();
  if (r->affected == 0) return std::optional<std::string>();
  // Each action's position is its index in b.actions, the order in which briefing() reads them
  // back. An absent amount_input is stored as NULL, which keeps that action out of reconvert().
  for (std::size_t i = 0; i < b.actions.size(); ++i) {
    const NewAction& a = b.actions[i];
    auto ins = c.query(
        "INSERT INTO briefing_actions (briefing_id, household_id, id, position, icon, text, cta, "
        "text_en, cta_en, is_primary, kind, payload, amount_input, text_template, "
        "text_template_en) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, hid, a.id, std::to_string(i), a.icon, a.ko.text, a.ko.cta, a.en.text, a.en.cta,
         a.primary ? "1" : "0", a.kind, a.payload,
         a.amount_input ? store::Value(std::to_string(*a.amount_input)) : store::Value(),
         a.ko.text_template, a.en.text_template});
    if (!ins) return ins.error();
  }
  return std::optional<std::string>(id);
}

Result<std::int64_t> briefings_of_period(store::Connection& c, const std::string& hid,
                                         const std::string& kind, const std::string& period_start) {
  // Counts the household's briefings of this kind whose period_start matches, whichever member
  // they belong to.
  auto r = c.query(
      "SELECT COUNT(*) AS n FROM briefings WHERE household_id = ? AND kind = ? AND "
      "period_start = ?",
      {hid, kind, period_start});
  if (!r) return r.error();
  return r->integer(0, r->column("n"));
}

namespace {

// `minor` of the briefing's figures currency in `to`: the very amount when `to` is that
// currency, so a switch back restores what was written.
std::optional<std::int64_t> figure_in(const fx::RateTable& rates, std::int64_t minor,
                                      const std::string& from, const std::string& to,
                                      const std::string& day) {
  if (from == to) return minor;
  return rates.convert(minor, from, to, day);
}

}  // namespace

Status reconvert(store::Connection& c, const std::string& hid, const std::string& currency,
                 const fx::RateTable& rates) {
  namespace json = boost::json;
  // The target currency must be known to fx so amounts can be formatted, and an unknown code fails
  // before any row is touched.
  auto cur = fx::find_currency(currency);
  if (!cur) return Error::internal("unknown currency " + currency);
  auto missing = [&] { return Error::internal("no exchange rate for " + currency); };
  auto rows = c.query(
      "SELECT id, paragraphs, paragraphs_en, figures_currency, rate_day FROM briefings "
      "WHERE household_id = ? AND figures_currency IS NOT NULL",
      {hid});
  if (!rows) return rows.error();
  const std::size_t id = rows->column("id"), paragraphs = rows->column("paragraphs"),
                    paragraphs_en = rows->column("paragraphs_en"),
                    figures = rows->column("figures_currency"), day = rows->column("rate_day");
  // Each briefing with a figures_currency is rewritten. Its money values stay in that currency and
  // only the shown text changes, so every switch converts from what was written, not from the
  // previous switch.
  for (std::size_t r = 0; r < rows->rows.size(); ++r) {
    // The paragraphs of one language (NULL stays NULL) with every amount written in
    // `currency`; none when a rate is missing.
    auto rewrite = [&](std::size_t column) -> std::optional<store::Value> {
      if (rows->is_null(r, column)) return store::Value();
      boost::system::error_code ec;
      json::value doc = json::parse(rows->text(r, column), ec);
      // Paragraphs that fail to parse, or are not a JSON array, are written back unchanged.
      if (ec || !doc.is_array()) return store::Value(rows->text(r, column));
      for (auto& paragraph : doc.as_array()) {
        auto* parts = paragraph.is_object() ? paragraph.as_object().if_contains("parts") : nullptr;
        if (!parts || !parts->is_array()) continue;
        for (auto& run : parts->as_array()) {
          auto* m = run.is_object() ? run.as_object().if_contains("money") : nullptr;
          // Only runs holding an integer money field get a new text. A run {"money": 12000} in a
          // briefing whose figures_currency equals currency is formatted from 12000 itself.
          if (!m || !m->is_int64()) continue;
          auto v =
              figure_in(rates, m->as_int64(), rows->text(r, figures), currency, rows->text(r, day));
          if (!v) return std::nullopt;
          run.as_object()["text"] = fx::format_money(*v, *cur);
        }
      }
      return store::Value(json::serialize(doc));
    };
    auto ko = rewrite(paragraphs);
    auto en = rewrite(paragraphs_en);
    // A missing rate in either language fails the whole call with an internal error. Rows already
    // updated are left to the caller's transaction.
    if (!ko || !en) return missing();
    auto u = c.query(
        "UPDATE briefings SET paragraphs = ?, paragraphs_en = ? WHERE id = ? AND household_id = ?",
        {*ko, *en, rows->text(r, id), hid});
    if (!u) return u.error();
  }
  // Only actions with an amount_input under a briefing with a figures_currency are revisited. Like
  // the money runs, amount_input stays in the figures currency.
  auto actions = c.query(
      "SELECT a.briefing_id AS briefing_id, a.id AS id, a.amount_input AS amount_input, "
      "b.figures_currency AS figures_currency, b.rate_day AS rate_day, a.payload AS payload, "
      "a.text_template AS text_template, a.text_template_en AS text_template_en, "
      "a.text AS text, a.text_en AS text_en FROM briefing_actions a "
      "JOIN briefings b ON b.id = a.briefing_id "
      "WHERE a.household_id = ? AND a.amount_input IS NOT NULL AND b.figures_currency IS NOT NULL",
      {hid});
  if (!actions) return actions.error();
  const std::size_t briefing = actions->column("briefing_id"), action = actions->column("id"),
                    amount = actions->column("amount_input"),
                    action_figures = actions->column("figures_currency"),
                    action_day = actions->column("rate_day"),
                    payload_text = actions->column("payload"),
                    text_template = actions->column("text_template"),
                    text_template_en = actions->column("text_template_en"),
                    text_ko = actions->column("text"), text_en = actions->column("text_en");
  for (std::size_t r = 0; r < actions->rows.size(); ++r) {
    auto v = figure_in(rates, actions->integer(r, amount), actions->text(r, action_figures),
                       currency, actions->text(r, action_day));
    if (!v) return missing();
    boost::system::error_code ec;
    json::value payload = json::parse(actions->text(r, payload_text), ec);
    // A payload that does not parse as a JSON object is replaced by an object holding just the
    // amount.
    if (ec || !payload.is_object()) payload = json::object{};
    payload.as_object()["amount"] = fx::amount_json(*v, *cur);
    // A text with a template is written again from it; one without keeps what it says.
    auto text = [&](std::size_t template_column, std::size_t text_column) -> store::Value {
      // rows[r][text_column] is the stored value as it stands, NULL included.
      if (actions->is_null(r, template_column)) return actions->rows[r][text_column];
      return with_amount(actions->text(r, template_column), fx::format_money(*v, *cur));
    };
    auto u = c.query(
        "UPDATE briefing_actions SET payload = ?, text = ?, text_en = ? "
        "WHERE briefing_id = ? AND id = ? AND household_id = ?",
        {json::serialize(payload), text(text_template, text_ko), text(text_template_en, text_en),
         actions->text(r, briefing), actions->text(r, action), hid});
    if (!u) return u.error();
  }
  return {};
}

std::string with_amount(std::string text_template, const std::string& amount) {
  // Only the first "{amount}" is replaced, 8 being its length. "Save {amount}" with "$5.00" gives
  // "Save $5.00", and a template without the marker comes back unchanged.
  if (auto at = text_template.find("{amount}"); at != std::string::npos) {
    text_template.replace(at, 8, amount);
  }
  return text_template;
}

Status remove_for(store::Connection& c, const std::string& hid, const std::string& uid) {
  // Household-wide briefings (user_id NULL) are kept, since the equality never matches NULL. The
  // first failing delete ends the call with its error.
  for (const char* sql : {"DELETE FROM notifications WHERE household_id = ? AND user_id = ?",
                          "DELETE FROM briefings WHERE household_id = ? AND user_id = ?"}) {
    if (auto s = status_of(c.query(sql, {hid, uid})); !s) return s;
  }
  return {};
}

}  // namespace bilvaro::ledger::notices
