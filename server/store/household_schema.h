// The household data schema (migration 2). Every table that holds household data carries
// household_id, so a distributed PostgreSQL can shard by it. Money columns hold integers in
// minor units: `amount` in the household currency (derived), `input_amount` and
// `input_currency` as the person typed it (the source of truth).
#pragma once

namespace bilvaro::store {
extern const char* const kHouseholdSchema;
}  // namespace bilvaro::store
