# BilVaro: `make run` and `make test` are the two commands a new engineer needs.
# The finer targets below are for daily work; each assumes `make bootstrap` ran.

SHELL := /bin/bash
export NEXT_TELEMETRY_DISABLED := 1
BUILD_DIR ?= build
CPP_SOURCES = $(shell git ls-files --cached --others --exclude-standard -- '*.cc' '*.h' '*.hh' '*.cpp' 2>/dev/null)

.PHONY: run test bootstrap build build-web build-cpp lint format typecheck test-web test-cpp test-desktop run-desktop install bench-desktop clean

## run: install what is missing, build, start the server and open the app
run: bootstrap
	@echo "make run: bilvaro-server and bilvaro-desktop are not built yet; 'make test' and 'npm run dev' work." >&2
	@exit 1

## test: install what is missing, build everything, check formatting, lint and types, run every suite
test: bootstrap
	@scripts/run-suites build lint typecheck test-web test-cpp test-desktop

## bootstrap: install missing Debian packages and the web dependencies
bootstrap:
	@scripts/bootstrap

## build: the static web export (out/) and the native programs (build/)
build: build-web build-cpp

build-web:
	npx next build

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

test-cpp: build-cpp
	ctest --test-dir $(BUILD_DIR) --output-on-failure --no-tests=ignore -LE desktop

## test-desktop: bilvaro-desktop (with a test site packed in) under Xvfb and a private D-Bus
## session; a screenshot lands in build/host/artifacts/
test-desktop: build-cpp
	ctest --test-dir $(BUILD_DIR) --output-on-failure -L desktop

## run-desktop: build and start bilvaro-desktop when a display is available
run-desktop: build
	@if [ -n "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then $(BUILD_DIR)/host/bilvaro-desktop; \
	else echo "run-desktop: no display (DISPLAY or WAYLAND_DISPLAY); bilvaro-desktop not started" >&2; fi

## bench-desktop: the embedded site's serving path beside page-cache reads (bench/README.md)
bench-desktop: build
	cmake --build $(BUILD_DIR) --target host_site_bench
	$(BUILD_DIR)/host/host_site_bench --site out

## install: bilvaro-desktop, its launcher entry (the bilvaro: link handler) and icons under PREFIX
PREFIX ?= $(HOME)/.local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD_DIR) out .next
