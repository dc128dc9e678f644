# The two set-up commands: `make run` and `make test`. Both install what they need first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
PORT ?= 7520
BOARD_PORT ?= 7580
DATA_DIR ?= $(HOME)/.local/share/Nuvex
CMAKE_FLAGS ?=
# ccache hits across clones of the repository in other folders (CI builds a fresh clone).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true

.PHONY: deps configure build test run bench screenshots clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The server tests run on SQLite and, where a throwaway PostgreSQL cluster can be started here, on
# PostgreSQL as well (TICKETD_TEST_PG); the cluster is stopped however the tests end.
test: build
	@cluster=$$(mktemp -d /tmp/ticketd-pg.XXXXXX); \
	trap '"$(CURDIR)/scripts/pg-test-cluster" stop "$$cluster"' EXIT INT TERM; \
	if conninfo=$$("$(CURDIR)/scripts/pg-test-cluster" start "$$cluster"); then \
	  export TICKETD_TEST_PG="$$conninfo"; \
	else \
	  echo "make test: no PostgreSQL cluster here, so the PostgreSQL runs of the server tests are skipped"; \
	fi; \
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest -j $(JOBS) --output-on-failure --timeout 300

bench: build
	@set -e; for b in $(BUILD_DIR)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true

# The pictures in docs/screenshots, taken on a virtual 1280x800 screen where there is no display.
screenshots: build
	@shots="$(BUILD_DIR)/tools/screenshots/tickets-screenshots $(CURDIR)/docs/screenshots"; \
	if [ -n "$$DISPLAY" ]; then $$shots; else xvfb-run -a -s "-screen 0 1280x800x24" $$shots; fi

run: build
	@scripts/run "$(BUILD_DIR)" "$(PORT)" "$(DATA_DIR)" "$(BOARD_PORT)"

clean:
	@rm -rf $(BUILD_DIR)
