# The program's window tests, one program per window area (tests/app/<area>), over the shared fixtures of
# tests/app/fixtures. Included from tests/CMakeLists.txt, so that the programs sit beside the others in
# build/tests and find the test data and the display wrapper from there.
add_library(slidovia_app_test_support INTERFACE)
target_include_directories(slidovia_app_test_support INTERFACE
  ${CMAKE_CURRENT_LIST_DIR}/fixtures ${PROJECT_SOURCE_DIR}/tests/authoring)
# These tests load movies, tones and images that the media fixtures write.
target_sources(slidovia_app_test_support INTERFACE ${PROJECT_SOURCE_DIR}/tests/platform/media/MediaFixtures.cpp)
foreach(_area about window shell storyboard sidebar options stage stagerenderers toolbar bottombar assistants markerassistant
    mapassistant animationassistant sheets preferences playback debug sharing remote snippets preferenceswindow
    onboarding settingssheet datamodeleditor)
  slidovia_test_dir(app_${_area}_tests app/${_area} WIDGETS SlidoviaApp slidovia_app_test_support
    platform_gpu PkgConfig::FFMPEG)
endforeach()
# The floating media browser window.
slidovia_test_dir(app_mediabrowser_tests app/mediabrowser WIDGETS SlidoviaApp slidovia_app_test_support
  platform_gpu PkgConfig::FFMPEG)
# The getting-started tutorial: its runner, shared steps and chapter scripts.
slidovia_test_dir(app_tutorial_tests app/tutorial WIDGETS SlidoviaApp slidovia_app_test_support
  platform_gpu PkgConfig::FFMPEG)
# The content packages' tests serve the index and the archives over loopback and write archives with libzip.
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
slidovia_test_dir(app_downloads_tests app/downloads WIDGETS SlidoviaApp slidovia_app_test_support
  Qt6::Network PkgConfig::LIBZIP)
# The printing tests print through Qt's printer.
target_link_libraries(app_sheets_tests PRIVATE Qt6::PrintSupport)
# The diagnostics window's tests show media objects of the engine's own fixtures.
target_sources(app_debug_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core/engine/EngineFixtures.cpp
  ${PROJECT_SOURCE_DIR}/tests/core/engine/EngineStandIns.cpp)
target_include_directories(app_debug_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/core/engine)
# Fixtures that only the stage tests use.
target_include_directories(app_stage_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/stage)
# The sharing assistant's tests read the movies they make back through ffprobe, as the export tests do.
target_sources(app_sharing_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/export/ExportTestSupport.cpp)
target_include_directories(app_sharing_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests/export)
# The preferences window's tests read its QR codes back with zbar.
pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
target_link_libraries(app_preferenceswindow_tests PRIVATE PkgConfig::ZBAR)
# The debug pane's tests install ZIP archives that the content packages' test support writes.
target_sources(app_preferenceswindow_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/downloads/ContentTestSupport.cpp)
target_include_directories(app_preferenceswindow_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/downloads)
target_link_libraries(app_preferenceswindow_tests PRIVATE Qt6::Network PkgConfig::LIBZIP)
# The remote's tests open pages' WebSockets, and drive a browser over its debugging WebSocket.
target_link_libraries(app_remote_tests PRIVATE Qt6::WebSockets)
# The onboarding's intro video page plays a movie the test makes.
target_link_libraries(app_onboarding_tests PRIVATE Qt6::Multimedia)
# The data-model editor's tests type into its fields and click its buttons through QTest.
find_package(Qt6 REQUIRED COMPONENTS Test)
target_link_libraries(app_datamodeleditor_tests PRIVATE Qt6::Test)
# The key dispatch tests hand keys to the windows as the window system does, through QTest, and edit text on
# the stage's text fixtures.
target_link_libraries(app_shell_tests PRIVATE Qt6::Test)
target_include_directories(app_shell_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/stage)
