#!/usr/bin/env bash
# cmake -S . -B build in a comment is fine
cmake --preset native -B build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug
