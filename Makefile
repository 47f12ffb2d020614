# BilVaro: `make run` and `make test` are the two commands a new engineer needs.
# The finer targets below are for daily work; each assumes `make bootstrap` ran.

SHELL := /bin/bash
export NEXT_TELEMETRY_DISABLED := 1
# Every recipe runs on the Node.js that scripts/bootstrap pins in .tools/node, whatever
# Node.js the machine carries (scripts run directly get the same from
# scripts/project-node.bash).
NODE_DIR := $(CURDIR)/.tools/node
export PATH := $(NODE_DIR)/bin:$(PATH)
export npm_config_nodedir := $(NODE_DIR)
BUILD_DIR ?= build
CPP_SOURCES = $(shell git ls-files --cached --others --exclude-standard -- '*.cc' '*.h' '*.hh' '*.cpp' 2>/dev/null)

.PHONY: run test bootstrap build build-web build-cpp lint format typecheck test-web test-bundles test-cpp \
	test-service test-contract test-e2e test-desktop test-desktop-e2e run-desktop install bench-server bench-data \
	bench-desktop bench-ledger bench-soak bench-migrate bench clean fuzz test-fuzz install-server deb \
	test-packages

## run: install what is missing, build, and start the server with the site on 127.0.0.1:8080
run: bootstrap
	@scripts/run-local

## test: install what is missing, build everything, check formatting, lint and types, run every suite
test: bootstrap
	@scripts/run-suites build lint typecheck test-web test-bundles test-cpp test-service test-contract test-e2e \
	  test-desktop test-desktop-e2e test-fuzz

## bootstrap: install missing Debian packages, the pinned Node.js and the web dependencies
bootstrap:
	@scripts/bootstrap

## build: the static web export (out/) and the native programs (build/)
build: build-web build-cpp

build-web:
	npm run build --silent

build-cpp:
	cmake -S . -B $(BUILD_DIR) -G Ninja -Wno-dev >/dev/null
	cmake --build $(BUILD_DIR)

## lint: Biome (format and lint) for TypeScript, clang-format for C++
lint:
	npx biome check .
	@if [ -n "$(CPP_SOURCES)" ]; then clang-format --dry-run --Werror $(CPP_SOURCES); fi

## format: rewrite sources in the project's format
format:
	npx biome check --write .
	@if [ -n "$(CPP_SOURCES)" ]; then clang-format -i $(CPP_SOURCES); fi

typecheck:
	npx tsc --noEmit

test-web:
	npx vitest run

## test-bundles: each exported page's first-load JavaScript against web/bundle-budgets.json
## (measures the out/ that build-web left; run that first)
test-bundles:
	scripts/check-bundles

# The server's storage tests also run on a throwaway PostgreSQL 15 (scripts/with-postgres).
test-cpp: build-cpp
	scripts/with-postgres ctest --test-dir $(BUILD_DIR) --output-on-failure --no-tests=ignore -LE desktop

## test-service: the real bilvaro-server on loopback with the real auth client, on SQLite and PostgreSQL
test-service: build-cpp
	@cd server/tests/service && { [ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund; }
	cd server/tests/service && BILVARO_REQUIRE_POSTGRES=1 BILVARO_SERVER_BIN=$(abspath $(BUILD_DIR))/server/bilvaro-server \
	  ../../../scripts/with-postgres node --test --test-concurrency=1 --test-timeout=120000 *.test.mjs

## fuzz: each fuzz target for FUZZ_SECONDS (default 600) on the clang build in build-fuzz/,
## then executions, coverage and crashes per target (figures in bench/README.md)
fuzz:
	scripts/fuzz

## test-fuzz: the fuzz targets' seeds replayed and a few seconds of fuzzing each (the
## quick-add property run is part of test-web)
test-fuzz:
	FUZZ_SECONDS=$${FUZZ_SECONDS:-5} scripts/fuzz http_request api_json rates_csv

## test-contract: the web interface's data layer and auth client against the real server
test-contract: build-cpp
	BILVARO_SERVER=$(abspath $(BUILD_DIR))/server/bilvaro-server e2e/contract/run

## test-e2e: Chromium through whole flows on the built site and the real server (screenshots in
## build/e2e-artifacts/); the acceptance scenario runs on SQLite and on a throwaway PostgreSQL
test-e2e: build-cpp
	BILVARO_REQUIRE_POSTGRES=1 BILVARO_SERVER=$(abspath $(BUILD_DIR))/server/bilvaro-server \
	  scripts/with-postgres e2e/run

## bench: every benchmark, each beside its anchor, then one table of them all (bench/summary;
## figures recorded in bench/README.md)
bench: bench-server bench-data bench-desktop bench-ledger bench-migrate
	bench/summary $(BUILD_DIR)/bench

## bench-server: wrk against the server beside a bare Beast handler (figures in bench/README.md)
bench-server: build-cpp
	bench/server/run
	scripts/with-postgres bash -c 'DATABASE_URL=$$BILVARO_TEST_DATABASE_URL bench/server/run'

## bench-ledger: the month ledger in Chromium, 2,000 entries beside 50 (first rows, a search filter),
## and home, reports and ledger of a 10,000-entry household (first paint, month figures)
bench-ledger: build-cpp
	BILVARO_SERVER=$(abspath $(BUILD_DIR))/server/bilvaro-server bench/ledger/run

## bench-soak: MINUTES (default 30) of a couple's mixed load on one server, on SQLite then
## PostgreSQL: memory, descriptors and latency over time (figures in bench/README.md)
bench-soak: build-cpp
	bench/soak/run
	scripts/with-postgres bash -c 'DATABASE_URL=$$BILVARO_TEST_DATABASE_URL bench/soak/run'

## bench-data: wrk against the household data endpoints beside nginx, on SQLite and PostgreSQL
bench-data: build-cpp
	scripts/with-postgres bench/data/run

## bench-migrate: a data folder moved to PostgreSQL at 10,000 and 100,000 entries, beside
## PostgreSQL's bulk load of the same rows (figures in bench/README.md)
bench-migrate: build-cpp
	bench/migrate/run

## test-desktop: bilvaro-desktop (with a test site packed in) under Xvfb and a private D-Bus
## session; a screenshot lands in build/host/artifacts/
test-desktop: build-cpp
	ctest --test-dir $(BUILD_DIR) --output-on-failure -L desktop

## test-desktop-e2e: the real bilvaro-desktop with the real export and server, read over AT-SPI
## (needs 127.0.0.1:8080 free: the export calls the server there)
test-desktop-e2e: build-cpp
	BILVARO_SERVER=$(abspath $(BUILD_DIR))/server/bilvaro-server \
	  BILVARO_DESKTOP=$(abspath $(BUILD_DIR))/host/bilvaro-desktop e2e/desktop/run

## run-desktop: build and start bilvaro-desktop when a display is available
run-desktop: build
	@if [ -n "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then $(BUILD_DIR)/host/bilvaro-desktop; \
	else echo "run-desktop: no display (DISPLAY or WAYLAND_DISPLAY); bilvaro-desktop not started" >&2; fi

## bench-desktop: the embedded site's serving path beside page-cache reads, and the desktop
## window's start-up and memory beside a bare WebKitGTK window over HTTP (needs 127.0.0.1:8080)
bench-desktop: build
	cmake --build $(BUILD_DIR) --target host_site_bench bilvaro-bench-desktop-anchor
	mkdir -p $(BUILD_DIR)/bench
	$(BUILD_DIR)/host/host_site_bench --site out \
	  --benchmark_out=$(BUILD_DIR)/bench/host-site.json --benchmark_out_format=json
	BUILD_DIR=$(BUILD_DIR) bench/desktop/run

## install: bilvaro-desktop, its launcher entry (the bilvaro: link handler) and icons under PREFIX
PREFIX ?= $(HOME)/.local
install: build
	cmake --install $(BUILD_DIR) --component desktop --prefix $(PREFIX)

## install-server: bilvaro-server, the site it serves and its systemd units under PREFIX
## (default /usr/local; DESTDIR for a staging root); as root also the system user bilvaro,
## /var/lib/bilvaro and /etc/bilvaro/bilvaro.env when absent
install-server: build
	BUILD_DIR=$(BUILD_DIR) scripts/install-server $(if $(filter command line environment,$(origin PREFIX)),$(PREFIX),/usr/local)

## deb: the Debian 12 packages bilvaro-server and bilvaro-desktop in build/deb/, checked by lintian
deb: bootstrap build-web
	scripts/build-debs

## test-packages: installs build/deb/*.deb in a fresh Debian 12 root, runs both programs there,
## purges them and prints the figures (needs root; not part of make test)
test-packages:
	scripts/test-packages build/deb/*.deb

clean:
	rm -rf $(BUILD_DIR) out .next
