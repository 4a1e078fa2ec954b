# Shared compile settings: warnings are errors, ccache when present.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # Precompiled headers need these sloppiness settings to hit the cache. Paths are hashed relative to the
  # source folder, so that another clone or work tree of the same code (CI's fresh clone) hits it too.
  set(_launcher ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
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

# Qt headers that almost every translation unit includes.
function(slidovia_qt_pch target)
  target_precompile_headers(${target} PRIVATE
    <QString> <QVariant> <QByteArray> <QList> <QHash> <QMap> <QDateTime>
    <QUuid> <QUrl> <QPointF> <QSizeF> <QRectF>
    <memory> <functional> <optional> <string> <vector> <mutex>)
endfunction()

# Debug sections are written compressed: the build folder of every test and benchmark program takes a
# fraction of the disk, and debuggers read them as they are.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-gz)
  add_link_options(-gz)
endif()
