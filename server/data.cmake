# The household data service: exchange rates (fx/), the calendar, the owners of the ledger's
# aggregates (ledger/), the /api/v2 resources (api/) and the background jobs (jobs/). Included by server/CMakeLists.txt.
find_package(date CONFIG REQUIRED)

target_sources(bilvaro_util PRIVATE util/calendar.cc util/iso_time.cc)
target_link_libraries(bilvaro_util PUBLIC date::date date::date-tz)
target_sources(bilvaro_store PRIVATE store/household_schema.cc store/batch_writer.cc)

add_library(bilvaro_fx STATIC fx/decimal.cc fx/money.cc fx/rates.cc)
target_link_libraries(bilvaro_fx PUBLIC bilvaro::util bilvaro::store Boost::json)
add_library(bilvaro::fx ALIAS bilvaro_fx)

add_library(bilvaro_data STATIC ledger/statements.cc ledger/reconversion.cc ledger/budget_amount.cc
                                ledger/schedule.cc ledger/household.cc
                                ledger/entries.cc ledger/categories.cc ledger/fixed_costs.cc
                                ledger/accounts.cc ledger/leases.cc ledger/notices.cc
                                ledger/notify.cc ledger/category_names.cc ledger/briefing_text.cc
                                ledger/briefings.cc
                                api/data_api.cc api/respond.cc api/cursor.cc api/suggest.cc
                                api/list_cache.cc api/me.cc api/households.cc api/entries.cc
                                api/categories.cc api/fixed.cc api/months.cc
                                api/notifications.cc api/briefings.cc
                                jobs/leased_job.cc jobs/auto_record.cc jobs/notifier.cc)
# The data endpoints answer errors through the API's one envelope function (api.cc), and
# the API dispatches to them: the two libraries link each other.
target_link_libraries(bilvaro_data PUBLIC bilvaro::fx bilvaro::auth bilvaro_api)
add_library(bilvaro::data ALIAS bilvaro_data)
