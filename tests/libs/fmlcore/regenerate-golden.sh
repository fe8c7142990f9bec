#!/bin/sh
# Writes the golden renderings of the formula tests anew (on purpose only: look
# at tests/libs/fmlcore/data/golden/ afterwards). Usage: regenerate-golden.sh [BUILD]
build=${1:-build}
FMLCORE_REGENERATE_GOLDEN=1 QT_QPA_PLATFORM=offscreen "$build/tests/test_fmlcore" TestFmlLayout goldenRenderings
