# Targets checked under the sanitizers. This file is the one place where a
# library, a program folder or a test suite joins a sanitizer folder: add the
# target names (libraries, and the test executables test_<suite> whose CTest
# tests "<suite>.*" then run there) to the list that fits.
#
# VMC_ASAN_TARGETS  built and tested with AddressSanitizer + UndefinedBehaviorSanitizer
# VMC_TSAN_TARGETS  built and tested with ThreadSanitizer (code that runs on several threads)
# VMC_FUZZ_TARGETS  libFuzzer harnesses (clang), run briefly over their corpora by ./test.sh

set(VMC_ASAN_TARGETS
  qimageex zozada framework kvpainter kvobjects zopsdutil blockrunner
  test_qimageex test_zozada test_framework test_kvpainter test_kvobjects test_zopsdutil
  test_blockrunner)

# framework is not here: its archive encodes pictures with QtConcurrent, whose
# engine orders its workers inside the uninstrumented libQt5Concurrent, so the
# tool reports the results read after blockingMapped() as races in our frames.
set(VMC_TSAN_TARGETS
  kvpainter zopsdutil
  test_kvpainter test_zopsdutil)

set(VMC_FUZZ_TARGETS
  fuzz_psd_open fuzz_packbits fuzz_zip_channel
  fuzz_framework_archive fuzz_framework_records
  fuzz_settings_file)
