// The --import-rates command (declared in commands.h).
#include <cstdio>
#include <fstream>
#include <sstream>

#include "cli/commands.h"
#include "fx/rates.h"

namespace bilvaro::cli {

// The whole file is checked before the table is touched: a bad line leaves the old rates.
int import_rates(store::Database& db, const std::string& file) {
  std::ifstream in(file);
  if (!in) return fail("cannot read " + file);
  std::stringstream text;
  text << in.rdbuf();
  auto rows = fx::parse_rates_csv(text.str());
  if (!rows) return fail(file + ": " + rows.error().message);
  if (auto st = fx::replace_rates(db, *rows); !st) return fail(st.error().message);
  std::printf("imported %zu exchange rates\n", rows->size());
  return 0;
}

}  // namespace bilvaro::cli
