# The chosen desktop backend against real X servers, windows and the real player.
if(NOT QUELMORIN_PLATFORM STREQUAL "x11")
  return()
endif()


add_executable(test_x11_window_fixture test_x11_window_fixture.cpp)
target_link_libraries(test_x11_window_fixture PRIVATE X11::X11)

add_library(quelmorin_x11_testing STATIC test_x11_display.cpp test_x11_display.h)
target_link_libraries(quelmorin_x11_testing PUBLIC Qt6::Core X11::X11)
target_compile_definitions(quelmorin_x11_testing
  PRIVATE QUELMORIN_X11_FIXTURE="$<TARGET_FILE:test_x11_window_fixture>")
add_dependencies(quelmorin_x11_testing test_x11_window_fixture)

quelmorin_test(test_x11_windows SOURCES test_x11_windows.cpp
               LIBS quelmorin_platform_desktop quelmorin_media quelmorin_x11_testing)
target_compile_definitions(test_x11_windows
  PRIVATE QUELMORIN_X11_FIXTURE="$<TARGET_FILE:test_x11_window_fixture>")

# The real player refuses to run as root: the wrapper switches to a user of its own.
qt_add_executable(test_player_e2e test_player_e2e.cpp)
target_include_directories(test_player_e2e PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(test_player_e2e
  PRIVATE quelmorin_app quelmorin_platform_desktop quelmorin_media quelmorin_x11_testing
          Qt6::Test)
target_compile_definitions(test_player_e2e PRIVATE QUELMORIN_DEMO_DIR="${QUELMORIN_PROGRAM_DIR}")
add_dependencies(test_player_e2e quelmorin)
add_test(NAME test_player_e2e
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/test_player_e2e.sh $<TARGET_FILE:test_player_e2e>
          ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}/scripts/player-user.sh)
set_tests_properties(test_player_e2e PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  TIMEOUT 120)

# The real program on a display of its own, ended by signals, killed, and started after a
# run that was killed: the song ends with it every time.
add_test(NAME test_program_end
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/test_program_end.sh $<TARGET_FILE:quelmorin>)
set_tests_properties(test_program_end PROPERTIES TIMEOUT 400 SKIP_RETURN_CODE 77)

# The seam's start, message boxes and descriptors on the real desktop backend.
quelmorin_test(test_desktop_platform SOURCES test_desktop_platform.cpp
               LIBS quelmorin_platform_desktop)

# Timings of the same against other programs' windows: a program of its own, not a test.
find_package(Qt6 REQUIRED COMPONENTS WebEngineWidgets)
qt_add_executable(bench_x11_windows bench_x11_windows.cpp)
target_include_directories(bench_x11_windows PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(bench_x11_windows
  PRIVATE quelmorin_platform_desktop quelmorin_media quelmorin_x11_testing Qt6::WebEngineWidgets)
target_compile_definitions(bench_x11_windows
  PRIVATE QUELMORIN_X11_FIXTURE="$<TARGET_FILE:test_x11_window_fixture>")

# The real program on X servers of several sizes under a window manager: the design's scale
# and place as pixels on the screen, and a second start handing over to the first.
quelmorin_test(test_screen_scale_x11 SOURCES test_screen_scale_x11.cpp
               LIBS quelmorin_x11_testing Qt6::Gui Qt6::Svg)
target_compile_definitions(test_screen_scale_x11 PRIVATE
  QUELMORIN_PROGRAM="$<TARGET_FILE:quelmorin>" QUELMORIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(test_screen_scale_x11 quelmorin)
set_tests_properties(test_screen_scale_x11 PROPERTIES TIMEOUT 180)
