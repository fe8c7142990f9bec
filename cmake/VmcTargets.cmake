# Helpers shared by every CMakeLists of the tree.

# Qt headers that nearly every translation unit includes; precompiled once per
# target with several sources. Kept to the common classes: whole-module headers
# make each precompiled header hundreds of megabytes.
set(VMC_PCH_HEADERS
  <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray>
  <QtCore/QVariant> <QtCore/QList> <QtCore/QVector> <QtCore/QMap> <QtCore/QHash>
  <QtCore/QSet> <QtCore/QPointer> <QtCore/QSharedPointer> <QtCore/QDebug>
  <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QDir> <QtCore/QDateTime>
  <QtCore/QJsonObject> <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QJsonValue>
  <QtCore/QPointF> <QtCore/QRectF> <QtCore/QSizeF> <QtCore/QMutex>
  <QtGui/QImage> <QtGui/QColor> <QtGui/QPainter> <QtGui/QPixmap> <QtGui/QTransform>
  <QtWidgets/QWidget> <QtWidgets/QGraphicsItem> <QtWidgets/QGraphicsScene>)

# vmc_pch_pays(<out> <sources...>): whether a precompiled header saves time for
# a target of these sources. With unity builds a target of one batch parses the
# headers once anyway (and once more for its moc file); making the precompiled
# header first costs more than both, so only targets of several batches get one.
function(vmc_pch_pays out)
  set(count 0)
  foreach(src IN LISTS ARGN)
    if(src MATCHES "\\.(cpp|cxx|cc)$")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  set(batch 8)
  if(CMAKE_UNITY_BUILD_BATCH_SIZE)
    set(batch ${CMAKE_UNITY_BUILD_BATCH_SIZE})
  endif()
  if(CMAKE_UNITY_BUILD AND count LESS_EQUAL batch)
    set(${out} FALSE PARENT_SCOPE)
  else()
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# vmc_library(NAME <name> [SHARED|STATIC] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...]
#             [EXPORT_DEFINE <macro>] [INCLUDE_DIR <dir>])
# A library of the tree: precompiled Qt headers, the export macro defined while it
# builds, and its public include folder.
function(vmc_library)
  cmake_parse_arguments(A "SHARED;STATIC;NO_PCH" "NAME;EXPORT_DEFINE;INCLUDE_DIR" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(kind SHARED)
  if(A_STATIC)
    set(kind STATIC)
  endif()
  add_library(${A_NAME} ${kind} ${A_SOURCES})
  if(A_EXPORT_DEFINE)
    target_compile_definitions(${A_NAME} PRIVATE ${A_EXPORT_DEFINE})
  endif()
  if(A_INCLUDE_DIR)
    target_include_directories(${A_NAME} PUBLIC ${A_INCLUDE_DIR})
  endif()
  target_link_libraries(${A_NAME} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  # A shared library resolves every symbol through what it links: a call into
  # program code (which no library links) fails to link instead of binding to
  # whatever executable loads it. The sanitizer folders leave their runtime
  # symbols to the executable (clang links it there only), so only the plain
  # folder checks.
  if(kind STREQUAL "SHARED" AND NOT VMC_SANITIZER)
    target_link_options(${A_NAME} PRIVATE "LINKER:--no-undefined")
  endif()
  vmc_pch_pays(pays ${A_SOURCES})
  if(NOT A_NO_PCH AND pays)
    target_precompile_headers(${A_NAME} PRIVATE ${VMC_PCH_HEADERS})
  endif()
endfunction()

# vmc_test_options(<target>): the compile options of test code, the same for
# every suite and for vmc_test_pch, whose precompiled header they all read (the
# compiler refuses a precompiled header made with other optimisation flags).
function(vmc_test_options target)
  # Test code spends its time in the libraries it calls: built lighter (placed after
  # the build type's -O2 -g, so these win), it keeps line tables for backtraces and
  # costs a third less to compile.
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo")
    target_compile_options(${target} PRIVATE -O1 -g1)
  endif()
  # In the sanitizer folders, unoptimised: instrumented test code took half the
  # ASan folder's compile time, and -O0 compiles it in under half the time of
  # -O1 while every access stays checked (none is optimised away).
  if(VMC_SANITIZER)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  # The suites are never fuzzed: in the ASan folder with the harnesses they go
  # without the coverage instrumentation the libraries carry for them.
  if(VMC_SANITIZER STREQUAL "address" AND VMC_FUZZ_HARNESSES)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

# vmc_test_suite(NAME <suite> SOURCES ... [LIBS ...])
# One test executable per source folder. Every test class registers itself with
# VMC_TEST_CLASS(Class) (or VMC_XVFB_TEST_CLASS for tests that need a real
# window) and becomes its own CTest test "<suite>.<Class>", run through the
# isolation wrapper so that it gets private HOME, TMPDIR and XDG folders.
function(vmc_test_suite)
  cmake_parse_arguments(A "" "NAME" "SOURCES;LIBS" ${ARGN})
  set(target test_${A_NAME})
  # Sanitized code runs several times slower; a slow machine must not turn that
  # into a failure (the limit holds for each test class and each function in it).
  set(timeout 300)
  if(VMC_SANITIZER)
    set(timeout 900)
  endif()
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE vmc_testmain ${A_LIBS})
  vmc_test_options(${target})
  # Every suite reads the one precompiled header of tests/CMakeLists.txt
  # (vmc_test_pch) instead of making its own.
  target_precompile_headers(${target} REUSE_FROM vmc_test_pch)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  foreach(src IN LISTS A_SOURCES)
    get_filename_component(abs "${src}" ABSOLUTE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${abs}")
    file(STRINGS "${abs}" decls REGEX "^[ \t]*VMC_(XVFB_)?TEST_CLASS\\([A-Za-z0-9_]+\\)")
    foreach(decl IN LISTS decls)
      string(REGEX MATCH "VMC_(XVFB_)?TEST_CLASS\\(([A-Za-z0-9_]+)\\)" _ "${decl}")
      set(cls "${CMAKE_MATCH_2}")
      set(test "${A_NAME}.${cls}")
      add_test(NAME ${test}
               COMMAND "${VMC_TEST_WRAPPER}" $<TARGET_FILE:${target}> ${cls})
      if(CMAKE_MATCH_1)
        set_tests_properties(${test} PROPERTIES LABELS "xvfb"
          ENVIRONMENT "VMC_TEST_NAME=${test};QTEST_FUNCTION_TIMEOUT=${timeout}000;QT_QPA_PLATFORM=xcb;QT_QUICK_BACKEND=software;VMC_TEST_DATA=${VMC_TEST_DATA_DIR};VMC_BIN_DIR=${VMC_OUTPUT_DIR};QTWEBENGINE_DISABLE_SANDBOX=1"
          TIMEOUT ${timeout})
      else()
        set_tests_properties(${test} PROPERTIES
          ENVIRONMENT "VMC_TEST_NAME=${test};QTEST_FUNCTION_TIMEOUT=${timeout}000;QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;VMC_TEST_DATA=${VMC_TEST_DATA_DIR};VMC_BIN_DIR=${VMC_OUTPUT_DIR};QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --single-process"
          TIMEOUT ${timeout})
      endif()
    endforeach()
  endforeach()
endfunction()

# vmc_include_root(<target> <folder>)
# Gives <target> (PUBLIC) an include root that holds only <folder> of the tree
# (a path from the tree's top such as "util" or "plugins/labrig"): a link in the
# build folder under the folder's own name. A target so sees the folders of the
# targets it links and no other, so an include the layers forbid fails to compile.
function(vmc_include_root target folder)
  string(REPLACE "/" "_" root_name "${folder}")
  set(root "${CMAKE_BINARY_DIR}/include/${root_name}")
  get_filename_component(parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${parent}")
  file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  target_include_directories(${target} PUBLIC "${root}")
endfunction()

# vmc_program_folder(NAME <folder> [FOLDERS ...] [LIBS ...] [PRIVATE_LIBS ...] [EXCLUDE ...])
# The shared library vmc_<folder> of one program folder: every .cpp and .h of the
# folder but the EXCLUDE names, linking the program folders FOLDERS (those the
# layer table of docs/ARCHITECTURE.md lets it include) and the libraries LIBS.
# Shared, so that the program and each test suite link the folders' code in a
# moment instead of each copying it whole; like the libraries, it links with
# --no-undefined in the plain folder, so a call into a folder it does not link
# fails there.
set(VMC_PROGRAM_LIBRARIES SHARED CACHE STRING "Kind of the program folders' libraries: SHARED or STATIC")
set_property(CACHE VMC_PROGRAM_LIBRARIES PROPERTY STRINGS SHARED STATIC)
function(vmc_program_folder)
  cmake_parse_arguments(A "" "NAME" "FOLDERS;LIBS;PRIVATE_LIBS;EXCLUDE" ${ARGN})
  set(target vmc_${A_NAME})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(name IN LISTS A_EXCLUDE)
    list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${name}")
  endforeach()
  add_library(${target} ${VMC_PROGRAM_LIBRARIES} ${sources})
  # Nothing is marked for export (every symbol is visible): no <target>_EXPORTS
  # define, so both kinds compile the same objects.
  set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "")
  if(VMC_PROGRAM_LIBRARIES STREQUAL "SHARED" AND NOT VMC_SANITIZER)
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
  vmc_include_root(${target} ${A_NAME})
  list(TRANSFORM A_FOLDERS PREPEND vmc_)
  target_link_libraries(${target} PUBLIC ${A_FOLDERS} ${A_LIBS} PRIVATE ${A_PRIVATE_LIBS})
  # Every folder above util sees the same Qt modules (through util's public
  # links; util's private keyring and mixer add definitions of their own), so
  # ui's precompiled header serves them all.
  if(A_NAME STREQUAL "util" OR A_NAME STREQUAL "ui")
    target_precompile_headers(${target} PRIVATE ${VMC_PCH_HEADERS})
  else()
    target_precompile_headers(${target} REUSE_FROM vmc_ui)
  endif()
endfunction()

# moc leaves out the compiler's own include folders (cmake/vmc-moc.sh.in):
# AUTOMOC took about a third of a clean build's time, most of it reading the
# standard library through Qt's headers, and what it generates stays the same
# to the byte. -DVMC_MOC_SKIP_SYSTEM_HEADERS=OFF gives moc every folder again.
option(VMC_MOC_SKIP_SYSTEM_HEADERS "moc leaves out the compiler's own include folders" ON)
function(vmc_moc_finish)
  if(NOT VMC_MOC_SKIP_SYSTEM_HEADERS OR NOT TARGET Qt5::moc)
    return()
  endif()
  get_target_property(VMC_MOC_REAL Qt5::moc IMPORTED_LOCATION)
  set(VMC_MOC_DROP_CASES "")
  foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    string(APPEND VMC_MOC_DROP_CASES "    '-I${dir}') ;;\n")
  endforeach()
  set(wrapper "${CMAKE_BINARY_DIR}/vmc-moc")
  configure_file("${CMAKE_SOURCE_DIR}/cmake/vmc-moc.sh.in" "${wrapper}" @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  vmc_collect_targets("${CMAKE_SOURCE_DIR}" all)
  foreach(target IN LISTS all)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${wrapper}")
    endif()
  endforeach()
endfunction()
