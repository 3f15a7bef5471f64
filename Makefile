.PHONY: test demo bench deps build clean

test: deps
	bash scripts/test.sh

demo:
	bash scripts/demo.sh

bench:
	bash scripts/bench.sh

deps:
	bash scripts/deps.sh

build: deps
	bash scripts/build.sh i686
	bash scripts/build.sh x86_64

clean:
	rm -rf build
