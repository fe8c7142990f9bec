// The source of vmc_test_pch (tests/CMakeLists.txt), which makes the precompiled
// header every test suite reads; the executable itself is never run.
