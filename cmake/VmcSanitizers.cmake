# Targets checked under the sanitizers. This file is the one place where a
# library, a program folder or a test suite joins a sanitizer folder: add the
# target names (libraries, and the test executables test_<suite> whose CTest
# tests "<suite>.*" then run there) to the list that fits.
#
# VMC_ASAN_TARGETS  built and tested with AddressSanitizer + UndefinedBehaviorSanitizer
# VMC_TSAN_TARGETS  built and tested with ThreadSanitizer (code that runs on several threads)
# VMC_FUZZ_TARGETS  libFuzzer harnesses (clang), built in the ASan folder and run briefly
#                   over their corpora by ./test.sh (tools/fuzz-long.sh runs them long)

# ./test.sh runs these suites here only: the plain folder neither builds nor runs
# them (vmc_ci_plain, vmc-asan-suites.txt below).
set(VMC_ASAN_TARGETS
  qimageex zozada framework kvpainter kvobjects zopsdutil blockrunner
  test_qimageex test_zozada test_framework test_kvpainter test_kvobjects test_zopsdutil
  test_blockrunner
  svgobj test_svgdom
  labrig test_labrig
  glossbox test_glossbox
  vmc_slicing test_slicing
  qexif test_qexif pspihost vmc_formats test_formats test_formats_threads
  pic2video test_pic2video
  gifwriter test_gifwriter
  vmc_util vmc_ui vmc_canvas vmc_objects vmc_net vmc_media
  test_util test_ui test_canvas test_objects test_net test_media
  test_transfer
  vmc_web vmc_web_pages test_web test_web_pages
  vmc_document vmc_imaging vmc_vpfront vmc_app vmc_mainwindow
  vmc_materials test_materials vmc_ai test_ai
  test_document test_imaging test_vpfront test_app test_mainwindow
  vmc_viewer test_viewer
  vmc_batch test_batch
  fmlcore eqscribe test_fmlcore test_eqscribe)
# Every program folder is here; the suites that stay in the plain folder are
# those that need full speed or a tool of their own (servicekeys, app_threads,
# fontdatabase, mainwindow_guithread, mainwindow_startupthread, ui_webview,
# qml, plugins, the tool checks).

# Targets that start threads of their own: the picture libraries decode and
# encode on std::threads (framework's archive decoder and writer, kvobjects,
# zopsdutil's layer decoding, kvpainter's pool, zozada's histogram bands,
# pic2video's frame composing); test_app_threads drives the app folder's
# pool tasks (the recent projects' thumbnail run, the thumbnails QML's loader
# threads ask for, the start page's warm-up), test_fontdatabase the font
# scan thread and the face look-up from any thread,
# test_mainwindow_startupthread the window's start-up thread, which deletes
# itself and is stopped by the window's going away and the program's exit,
# test_imaging the effect worker and the puzzle picture thread, test_blockrunner the engine's HTTP task (on Qt's network thread),
# test_mainwindow_guithread the hand-over to the GUI thread, test_materials the
# local sound and video folder scanners (one thread per folder), test_media
# the recorder and players, which hand their buffers over from the sound
# server's threads, test_net the download pool, the start-up thread and
# the update query, test_web the usage writer and upload threads,
# test_formats the Photoshop import, which cancels the reader while its
# threads decode, test_ai the AI task scheduler's worker and the AI batch
# save, test_viewer the picture records decoded ahead on the global
# thread pool, test_batch the batch manager's job thread, test_document
# the load controller's picture decoding and the pictures an insert of
# several files decodes ahead, and test_util the user-record manager's writer
# and merger threads (its log and file-append tests drive their writers through
# QtConcurrent::blockingMap, whose engine the shim orders), and
# test_qt_threads Qt's own hand-overs in the orders that need the shim's edges.
set(VMC_TSAN_TARGETS
  kvpainter zopsdutil framework kvobjects blockrunner
  test_kvpainter test_zopsdutil test_kvobjects test_framework test_app_threads
  fontdatabase test_fontdatabase
  test_mainwindow_guithread test_mainwindow_startupthread test_imaging test_blockrunner
  vmc_materials vmc_media test_materials test_media
  vmc_net test_net vmc_web test_web vmc_ai test_ai
  vmc_formats test_formats test_formats_threads
  vmc_viewer test_viewer
  vmc_batch test_batch
  vmc_document test_document
  vmc_util test_util
  zozada test_zozada pic2video test_pic2video
  test_qt_threads)

set(VMC_FUZZ_TARGETS
  fuzz_psd_open fuzz_psd_layers fuzz_packbits fuzz_zip_channel
  fuzz_descriptor fuzz_engine_data fuzz_roundtrip
  fuzz_animated_gif fuzz_batch_preset fuzz_action_file
  fuzz_framework_archive fuzz_framework_records
  fuzz_objects_archive fuzz_objects_records
  fuzz_mask_list
  fuzz_settings_file fuzz_list_index
  fuzz_material_replies
  fuzz_svg_pathdata fuzz_svg_load fuzz_svg_payload
  fuzz_puzzle_region
  fuzz_slice_records
  fuzz_text_psd_payload
  fuzz_exif_records fuzz_colour_profiles fuzz_pdf_boxes fuzz_eps_header
  fuzz_net_replies fuzz_sound_take fuzz_speech_reply
  fuzz_update_replies fuzz_ai_history fuzz_poster_replies
  fuzz_viewer_exif
  fuzz_relay_frames fuzz_rest_replies fuzz_process_replies fuzz_bridge_args
  fmlcore_parse_fuzz fuzz_eqscribe_record
  fuzz_glossbox_card fuzz_stardict)

# ---------------------------------------------------------------------------
# The mechanism behind the lists. ./test.sh configures a folder per kind with
# -DVMC_SANITIZER=address|thread (the ASan folder with clang; tools/fuzz-long.sh
# its own with fuzzer, also clang) and builds only the target vmc_sanitized, which depends on the listed targets that exist.
# Targets listed but not (yet) in the tree are skipped with a message, since
# branches that add them land in any order.
set(VMC_SANITIZER "" CACHE STRING "Sanitizer build: empty, address, thread or fuzzer")
set_property(CACHE VMC_SANITIZER PROPERTY STRINGS "" address thread fuzzer)

if(NOT VMC_SANITIZER STREQUAL "")
  # Line tables are all a report needs; -O1 -g1 halves the compile time of -O2 -g
  # and keeps the sanitizer folders within the 2-core budget.
  add_compile_options(-O1 -g1)
endif()
# VMC_FUZZ_HARNESSES: whether this folder has the libFuzzer harnesses (the fuzz
# folder, and the ASan folder when clang builds it).
set(VMC_FUZZ_HARNESSES OFF)
if(VMC_SANITIZER STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
  set(VMC_SANITIZER_LIST VMC_ASAN_TARGETS)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # With clang (as ./test.sh builds it) the ASan folder holds the harnesses as
    # well: everything is instrumented for coverage, only the harnesses link
    # libFuzzer's main(), and the suites and the harnesses share one build of
    # the libraries instead of two folders building them each.
    add_compile_options(-fsanitize=fuzzer-no-link)
    set(VMC_FUZZ_HARNESSES ON)
    list(APPEND VMC_ASAN_TARGETS ${VMC_FUZZ_TARGETS})
  endif()
elseif(VMC_SANITIZER STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
  # Debian's Qt locks QMutex with futexes the tool cannot see; the shim tells it
  # about each lock and unlock our code makes (tests/common/TsanQtSync.cpp).
  set(VMC_SANITIZER_LIST VMC_TSAN_TARGETS)
elseif(VMC_SANITIZER STREQUAL "fuzzer")
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz folder needs clang (-DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
  # Everything is instrumented for coverage; only the harnesses link libFuzzer's main().
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  set(VMC_SANITIZER_LIST VMC_FUZZ_TARGETS)
  set(VMC_FUZZ_HARNESSES ON)
elseif(NOT VMC_SANITIZER STREQUAL "")
  message(FATAL_ERROR "VMC_SANITIZER must be empty, address, thread or fuzzer, not ${VMC_SANITIZER}")
endif()

# vmc_fuzz_harness(NAME <name> SOURCES ... [LIBS ...] [INCLUDES ...] [CORPUS <dir>]
#                  [REGRESSIONS <dir>] [DICT <file>] [MAX_LEN <bytes>] [RUNS <count>])
# A libFuzzer harness (a file defining LLVMFuzzerTestOneInput). It exists only in
# the folders with VMC_FUZZ_HARNESSES (the fuzz folder, the clang ASan folder) and
# is built and run there once <name> is in VMC_FUZZ_TARGETS.
# CORPUS is the seed folder in the source tree; inputs that once failed go to
# REGRESSIONS (by default fuzz/regressions/<name>/, which is read as well when
# it exists). MAX_LEN bounds the inputs the fuzzer makes (default: the largest
# seed). The CTest run is reproducible: RUNS executions (default
# VMC_FUZZ_RUNS) with the seed VMC_FUZZ_SEED, over the seeds and regressions
# only, starting from an empty folder for what it finds (made anew each time,
# in the build folder, never in the tree). tools/fuzz-long.sh does the long
# runs in the fuzz folder, which keep what they find in build-fuzz/fuzz/corpus/<name>/.
function(vmc_fuzz_harness)
  cmake_parse_arguments(A "" "NAME;CORPUS;REGRESSIONS;DICT;MAX_LEN;RUNS" "SOURCES;LIBS;INCLUDES" ${ARGN})
  if(NOT VMC_FUZZ_HARNESSES)
    return()
  endif()
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS})
  target_include_directories(${A_NAME} PRIVATE ${A_INCLUDES})
  target_link_options(${A_NAME} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  set(dirs)
  if(A_CORPUS)
    get_filename_component(corpus "${A_CORPUS}" ABSOLUTE)
    list(APPEND dirs "${corpus}")
  endif()
  set(regression_dirs "${CMAKE_SOURCE_DIR}/fuzz/regressions/${A_NAME}")
  if(A_REGRESSIONS)
    get_filename_component(regressions "${A_REGRESSIONS}" ABSOLUTE)
    list(APPEND regression_dirs "${regressions}")
  endif()
  foreach(regressions IN LISTS regression_dirs)
    if(IS_DIRECTORY "${regressions}")
      list(APPEND dirs "${regressions}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  set(work "${CMAKE_BINARY_DIR}/fuzz/corpus/${A_NAME}")
  set(replay "${CMAKE_BINARY_DIR}/fuzz/replay/${A_NAME}")
  set(artifacts "${CMAKE_BINARY_DIR}/fuzz/artifacts/${A_NAME}")
  file(MAKE_DIRECTORY "${work}" "${artifacts}")
  set(flags)
  if(A_MAX_LEN)
    list(APPEND flags "-max_len=${A_MAX_LEN}")
  endif()
  if(A_DICT)
    get_filename_component(dict_file "${A_DICT}" ABSOLUTE)
    list(APPEND flags "-dict=${dict_file}")
  endif()
  set(runs ${VMC_FUZZ_RUNS})
  if(A_RUNS)
    set(runs ${A_RUNS})
  endif()
  # The first folder receives what the fuzzer finds; the others are only read.
  # It starts empty on every run, so the same seed gives the same run. The
  # harness's temporary files go to a folder beside it (a harness keeps its
  # folders until the process ends, and the fuzzer ends it without tearing
  # down), emptied on the next run instead of left in the machine's /tmp.
  add_test(NAME fuzz.${A_NAME}
           COMMAND sh -c "rm -rf \"$0\" \"$0.tmp\" && mkdir -p \"$0\" \"$0.tmp\" && TMPDIR=\"$0.tmp\" exec \"$@\""
                   "${replay}" $<TARGET_FILE:${A_NAME}> -runs=${runs} -seed=${VMC_FUZZ_SEED}
                   -timeout=25 -rss_limit_mb=2048 -print_final_stats=1
                   -artifact_prefix=${artifacts}/ ${flags} "${replay}" ${dirs})
  # With full allocation stacks (tools/common.sh), as the leak suppressions need.
  # Qt seeds its hashes afresh in each process, which changes the order of what
  # a harness walks and so the paths the fuzzer finds: a fixed hash seed makes
  # the same seed give the same run.
  set_tests_properties(fuzz.${A_NAME} PROPERTIES LABELS fuzz TIMEOUT 600
                       ENVIRONMENT "QT_HASH_SEED=0")
  # tools/fuzz-long.sh reads the harnesses from this list.
  list(JOIN flags " " flag_text)
  list(JOIN dirs "|" read_only)
  set_property(GLOBAL APPEND PROPERTY VMC_FUZZ_MANIFEST
               "${A_NAME}|$<TARGET_FILE:${A_NAME}>|${work}|${artifacts}|${flag_text}|${read_only}")
endfunction()
set(VMC_FUZZ_RUNS 2000 CACHE STRING "Executions of each harness in ./test.sh (unless the harness sets RUNS)")
set(VMC_FUZZ_SEED 1 CACHE STRING "libFuzzer seed of the runs in ./test.sh")

# The targets of a folder and of the folders below it.
function(vmc_collect_targets dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vmc_collect_targets("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The plain folder's share of ./test.sh: the target vmc_ci_plain builds every
# target of the default build except the test suites the ASan folder runs, and
# vmc-asan-suites.txt holds the pattern of those suites' tests, which ./test.sh
# leaves out of the plain folder's run. A developer's plain build still builds
# and runs everything.
function(vmc_plain_finish)
  set(asan_suites)
  foreach(target IN LISTS VMC_ASAN_TARGETS)
    if(TARGET ${target} AND target MATCHES "^test_(.+)$")
      list(APPEND asan_suites "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  vmc_collect_targets("${CMAKE_SOURCE_DIR}" all)
  set(wanted)
  foreach(target IN LISTS all)
    get_target_property(type ${target} TYPE)
    get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
    if(type STREQUAL "INTERFACE_LIBRARY" OR excluded)
      continue()
    endif()
    if(target MATCHES "^test_(.+)$" AND CMAKE_MATCH_1 IN_LIST asan_suites)
      continue()
    endif()
    list(APPEND wanted ${target})
  endforeach()
  add_custom_target(vmc_ci_plain)
  add_dependencies(vmc_ci_plain ${wanted})
  set(regex "")
  if(asan_suites)
    list(JOIN asan_suites "|" alt)
    string(REPLACE "." "\\." alt "${alt}")
    set(regex "^(${alt})\\.")
  endif()
  file(WRITE "${CMAKE_BINARY_DIR}/vmc-asan-suites.txt" "${regex}\n")
endfunction()

# The sanitizer folders compile the moc output (mocs_compilation.cpp) of the
# libraries with the most meta-call code unoptimised: the window's took
# 16 s of processor time at -O1 and takes under 5 s at -O0, every access still
# checked. The precompiled header is made at -O1, so these files read its
# headers as a plain forced include instead (the same declarations, which some
# of the folders' headers rely on); for a library of little moc code that costs
# more than -O0 saves, so only the libraries listed here (measured: at least
# half a second saved each) take part. The plain folder keeps the build type's
# flags. ThreadSanitizer instruments -O0 code far more than -O1 code, so its
# folder has a list of its own (VMC_TSAN_MOC_O0): of the four listed libraries
# it builds, only blockrunner's moc file gains there (4.3 processor seconds at
# -O1 with the header, 3.4 at -O0); vmc_util's, vmc_net's and vmc_ai's took
# 6.9 at -O0 against 4.0 at -O1 (each the median of three, clang 14).
set(VMC_SANITIZED_MOC_O0 vmc_mainwindow blockrunner vmc_util vmc_net vmc_ai)
set(VMC_TSAN_MOC_O0 blockrunner)
function(vmc_sanitized_moc_options)
  set(targets ${VMC_SANITIZED_MOC_O0})
  if(VMC_SANITIZER STREQUAL "thread")
    set(targets ${VMC_TSAN_MOC_O0})
  endif()
  set(prelude "${CMAKE_BINARY_DIR}/vmc-moc-prelude.h")
  set(text "// Generated: the precompiled header's includes, for the unoptimised moc files.\n")
  foreach(header IN LISTS VMC_PCH_HEADERS)
    string(APPEND text "#include ${header}\n")
  endforeach()
  file(CONFIGURE OUTPUT "${prelude}" CONTENT "${text}" @ONLY)
  foreach(target IN LISTS targets)
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(bin ${target} BINARY_DIR)
    set_source_files_properties("${bin}/${target}_autogen/mocs_compilation.cpp" TARGET_DIRECTORY ${target}
                                PROPERTIES COMPILE_OPTIONS "-O0;-include;${prelude}" SKIP_PRECOMPILE_HEADERS ON)
  endforeach()
endfunction()

# Called once at the end of the top CMakeLists, when every target exists.
function(vmc_sanitizer_finish)
  if(VMC_SANITIZER STREQUAL "")
    vmc_plain_finish()
    return()
  endif()
  vmc_sanitized_moc_options()
  set(present)
  set(suites)
  foreach(target IN LISTS ${VMC_SANITIZER_LIST})
    if(NOT TARGET ${target})
      message(STATUS "${VMC_SANITIZER_LIST}: no target ${target} in this tree, skipped")
      continue()
    endif()
    list(APPEND present ${target})
    if(target MATCHES "^test_(.+)$")
      list(APPEND suites "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  add_custom_target(vmc_sanitized)
  if(present)
    add_dependencies(vmc_sanitized ${present})
  endif()
  # ./test.sh runs exactly the tests of the listed suites, "<suite>.<Class>"
  # (vmc-sanitized-tests.txt), and of the listed harnesses, "fuzz.<harness>"
  # (vmc-fuzz-tests.txt; in the fuzz folder the former holds these as well).
  set(names)
  foreach(target IN LISTS present)
    if(target IN_LIST VMC_FUZZ_TARGETS)
      string(REGEX REPLACE "([.+*?^$()|\\[\\]\\\\])" "\\\\\\1" quoted "${target}")
      list(APPEND names "${quoted}")
    endif()
  endforeach()
  set(fuzz_regex "")
  if(names)
    list(JOIN names "|" alt)
    set(fuzz_regex "^fuzz\\.(${alt})$")
  endif()
  set(regex "")
  if(VMC_SANITIZER STREQUAL "fuzzer")
    set(regex "${fuzz_regex}")
  elseif(suites)
    list(REMOVE_DUPLICATES suites)
    list(JOIN suites "|" alt)
    string(REPLACE "." "\\." alt "${alt}")
    set(regex "^(${alt})\\.")
  endif()
  file(WRITE "${CMAKE_BINARY_DIR}/vmc-sanitized-tests.txt" "${regex}\n")
  file(WRITE "${CMAKE_BINARY_DIR}/vmc-fuzz-tests.txt" "${fuzz_regex}\n")
  get_property(manifest GLOBAL PROPERTY VMC_FUZZ_MANIFEST)
  set(lines "")
  foreach(entry IN LISTS manifest)
    string(REGEX MATCH "^[^|]+" name "${entry}")
    if(name IN_LIST present)
      string(APPEND lines "${entry}\n")
    endif()
  endforeach()
  if(VMC_FUZZ_HARNESSES)
    file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/vmc-fuzz-harnesses.txt" CONTENT "${lines}")
  endif()
endfunction()
