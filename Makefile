# Two entry points for a fresh Debian 12 machine:
#   make run   installs what is missing, builds into build/, starts the program
#   make test  the same set-up, then the whole test suite
# and, for a user who wants it installed:
#   make package  the Debian package, build/quorvalent_<version>_<arch>.deb
BUILD := build
GENERATOR := Ninja

.PHONY: run test deps build assets package

run: build
	./$(BUILD)/bin/quorvalent

test: deps
	bash scripts/test.sh

deps:
	bash scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -G $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)

package: build
	cmake --build $(BUILD) --target package

# Regenerates every picture, icon, cue, the video and the help documents in res/.
assets:
	bash tools/make-assets
