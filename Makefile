# The two set-up commands: `make demo` and `make test`. Both install what is missing first.
BUILD   ?= build
JOBS    ?= $(shell nproc)
# WERROR=ON makes every compiler warning an error (CI builds so).
WERROR  ?= OFF
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLXR_WERROR=$(WERROR) \
               -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache

.PHONY: all deps configure build build-demo test demo check-asan check-tsan fuzz clean format

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j $(JOBS)

# The demo needs the program, the library and the demo database, not the tests.
build-demo: deps configure
	cmake --build $(BUILD) -j $(JOBS) --target lxreport_tool lxreport demo_db

# The folder holds the demo reports of this run only.
demo: build-demo
	rm -rf demo-out
	QT_QPA_PLATFORM=$${QT_QPA_PLATFORM:-offscreen} $(BUILD)/tools/lxreport demo examples \
	  $(BUILD)/examples/demo.db demo-out

# Everything again under AddressSanitizer and UndefinedBehaviorSanitizer.
check-asan: deps
	cmake -S . -B build-asan $(CMAKE_FLAGS) -DLXR_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 1200 -j $(JOBS)

# Preparation and export on worker threads under ThreadSanitizer: the tests that run them off the
# application thread, and the preparation and export tests they build on.
TSAN_FLAGS = -fsanitize=thread -fno-omit-frame-pointer
TSAN_ENGINE_TESTS = RunContext.*:HeadlessAsker.*:PrintBase.*:CompositeReport.*:Generation.*:OrdersFromSQLite.*
TSAN_EXPORT_TESTS = PrepareOnAWorker.*:PdfFilter.*:ExportWhilePreparing.*
check-tsan: deps
	cmake -S . -B build-tsan $(CMAKE_FLAGS) -DCMAKE_CXX_FLAGS="$(TSAN_FLAGS)" \
	  -DCMAKE_C_FLAGS="$(TSAN_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
	  -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread
	cmake --build build-tsan -j $(JOBS) --target engine_tests export_tests
	cd build-tsan && export QT_QPA_PLATFORM=offscreen QT_NO_GLIB=1 TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$(CURDIR)/tests/tsan.supp" && \
	  tests/engine_tests --gtest_filter='$(TSAN_ENGINE_TESTS)' && \
	  tests/export_tests --gtest_filter='$(TSAN_EXPORT_TESTS)'

# libFuzzer targets, built with clang.
fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DLXR_FUZZ=ON -DLXR_TESTS=OFF \
	  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
	cmake --build build-fuzz -j $(JOBS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz
