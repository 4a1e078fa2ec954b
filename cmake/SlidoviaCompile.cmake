# Shared compile settings: warnings are errors, ccache when present.
find_program(CCACHE_PROGRAM ccache)
set(SLIDOVIA_CCACHE_SIZE 16G CACHE STRING "the most the compiler cache holds")
if(CCACHE_PROGRAM)
  # Precompiled headers need these sloppiness settings to hit the cache. Paths are hashed relative to the
  # source folder, so that another clone or work tree of the same code (CI's fresh clone) hits it too.
  # CI builds the tree four times over (the ordinary build, the fuzz targets with clang, the address and the
  # thread sanitizers): the cache is made large enough to keep the objects of all four, so that one build does
  # not push out another's before the next run needs them.
  set(_launcher ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${SLIDOVIA_CCACHE_SIZE}
      ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_AUTOMOC OFF)

# Applies the project's warning set to a target.
function(slidovia_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# Qt headers that almost every translation unit includes, compiled once per build rather than once per
# target (each compiled header takes some 150 MB of disk and a quarter of a minute of one core). A compiled
# header serves only code built with the same position-independence setting, so libraries (-fPIC) share
# one and programs (-fPIE) another, each held by a small target of its own.
set(SLIDOVIA_PCH_HEADERS
  <QString> <QVariant> <QByteArray> <QList> <QHash> <QMap> <QDateTime>
  <QUuid> <QUrl> <QPointF> <QSizeF> <QRectF>
  <memory> <functional> <optional> <string> <vector> <mutex>)

function(_slidovia_pch_holder holder type)
  if(TARGET ${holder})
    return()
  endif()
  # Further arguments are compile options that the holder's users share (a compiled header serves only
  # code compiled with the same optimisation).
  set(_source ${PROJECT_BINARY_DIR}/pch/${holder}.cpp)
  if(type STREQUAL "EXECUTABLE")
    file(WRITE ${_source} "int main() { return 0; }\n")
    add_executable(${holder} EXCLUDE_FROM_ALL ${_source})
  else()
    file(WRITE ${_source} "namespace { [[maybe_unused]] int slidoviaPchHolder; }\n")
    add_library(${holder} STATIC EXCLUDE_FROM_ALL ${_source})
  endif()
  target_link_libraries(${holder} PRIVATE Qt6::Core)
  target_compile_options(${holder} PRIVATE ${ARGN})
  target_precompile_headers(${holder} PRIVATE ${SLIDOVIA_PCH_HEADERS})
endfunction()

# Test code is compiled without optimisation in the usual optimised build with debugging information: the
# test programs' own sources take half the time to compile (their bodies are large and made of macros),
# while the code under test keeps its optimisation in its libraries. Other builds (the sanitizers' with
# their own flags) compile tests as everything else.
set(SLIDOVIA_TEST_CODE_OPTIONS $<$<CONFIG:RelWithDebInfo>:-O0>)

function(slidovia_qt_pch target)
  cmake_parse_arguments(PARSE_ARGV 1 _pch "TEST" "" "")
  get_target_property(_type ${target} TYPE)
  if(_pch_TEST)
    set(_holder slidovia_test_pch)
    _slidovia_pch_holder(${_holder} EXECUTABLE ${SLIDOVIA_TEST_CODE_OPTIONS})
  elseif(_type STREQUAL "EXECUTABLE")
    set(_holder slidovia_program_pch)
    _slidovia_pch_holder(${_holder} ${_type})
  else()
    set(_holder slidovia_library_pch)
    _slidovia_pch_holder(${_holder} ${_type})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_holder})
endfunction()

# A test program's own sources are compiled eight at a time, as one file each: most of their compile time goes
# to the same templates of the model, Qt and GoogleTest, instantiated and emitted once per file (batches took
# 43 % of the time of their files one by one). A test file's own names therefore live in an anonymous
# namespace only where no other file of its program uses them; where one does, the file's code stands in a
# namespace named after the file. Fixtures in a file's anonymous namespace are meant to be its own, which the
# compiler cannot tell of a file included into a batch: it is not told.
option(SLIDOVIA_UNITY_TESTS "Compile each test program's sources in batches" ON)
set(SLIDOVIA_UNITY_TESTS_BATCH 8 CACHE STRING "How many of a test program's sources are compiled together")

# A test program's own sources: unoptimised as above, on the compiled header made the same way, in batches.
function(slidovia_test_code target)
  target_compile_options(${target} PRIVATE ${SLIDOVIA_TEST_CODE_OPTIONS})
  slidovia_qt_pch(${target} TEST)
  if(SLIDOVIA_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SLIDOVIA_UNITY_TESTS_BATCH})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# Programs are linked with lld where it is installed: the forty-odd test programs each link the whole
# application with its debug information, which lld does in well under half the time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" SLIDOVIA_HAVE_LLD)
if(SLIDOVIA_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# gcc moves a function's rarely run blocks into a ".cold" part of its own, and now and then leaves such a part
# empty; lld keeps the empty part's unwinding entry at the address where the next function starts, and an
# exception thrown from that function then finds no handler and ends the program. No function is split.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fno-reorder-blocks-and-partition)
endif()

# Debug sections are written compressed, and kept beside each object file (a .dwo file that debuggers and
# symbolizers find through the program) rather than copied into every program: the fifty-odd test and
# benchmark programs each link the whole application, and with its debugging information inside each of
# them the build folder took some 17 GB of a disk that CI shares. Linking is faster for the same reason.
# Builds with line tables only (the sanitizers') keep them inside: the sanitizers' own symbolizer reads
# lines from the program alone.
# Without debugging information (CI's build, which nobody debugs) each source compiles in some 30 % less time.
option(SLIDOVIA_DEBUG_INFO "Write debugging information" ON)
option(SLIDOVIA_SPLIT_DEBUG_INFO "Keep debugging information in .dwo files beside the objects" ON)
if(NOT SLIDOVIA_DEBUG_INFO)
  add_compile_options(-g0)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-gz)
  add_link_options(-gz)
  if(SLIDOVIA_SPLIT_DEBUG_INFO)
    add_compile_options(-gsplit-dwarf)
  endif()
endif()

# A library's include directory holds its own headers and nothing else, so that a target can include only
# the headers of itself and of the libraries it links: a header of a library it does not link fails to
# compile at once, rather than waiting for .ci/layering. Libraries that share a source folder (src/platform,
# src/core) cannot export that folder, and their headers are spelt from it ("platform/foundation/X.h",
# "model/X.h"): each gets a folder of its own in the build tree, include/<target>, holding a symbolic link
# per source folder or header it owns under the same name, and exports that folder instead.
# slidovia_include_root(<target> <base> <entry>...) links each <base>/<entry> as include/<target>/<entry>.
function(slidovia_include_root target base)
  set(_root ${PROJECT_BINARY_DIR}/include/${target})
  # Made anew at each configure, so that a folder renamed or moved to another library leaves no link behind
  # (the removal deletes the links, never what they point to).
  file(REMOVE_RECURSE ${_root})
  foreach(_entry ${ARGN})
    if(NOT EXISTS ${base}/${_entry})
      message(FATAL_ERROR "slidovia_include_root(${target}): no ${base}/${_entry}")
    endif()
    get_filename_component(_parent ${_root}/${_entry} DIRECTORY)
    file(MAKE_DIRECTORY ${_parent})
    file(CREATE_LINK ${base}/${_entry} ${_root}/${_entry} SYMBOLIC)
  endforeach()
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${_root})
  else()
    target_include_directories(${target} PUBLIC ${_root})
  endif()
endfunction()
