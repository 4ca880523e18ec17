#!/usr/bin/env bash
# Installs what is missing, builds the program and its tests and runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh
install_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
for locale in "${TEST_LOCALES[@]}"; do
    install_locale "$locale"
done

preset=${TIVERON_PRESET:-dev}
cmake --preset "$preset"
cmake --build --preset "$preset"
bash scripts/run-ctest.sh --preset "$preset"
