# The movies the host and the emulator are tested on, written by the committed generator.
set(QUELMORIN_SWF_TOOL ${CMAKE_CURRENT_SOURCE_DIR}/swf/make_swf.py)
set(_quiz_fixtures)
foreach(kind background shape shape_lzma frames wide broken not_flash truncated truncated_packed
             junk huge bomb bomb_lzma stuck greedy)
  set(_swf ${CMAKE_CURRENT_BINARY_DIR}/swf/${kind}.swf)
  add_custom_command(
    OUTPUT ${_swf}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/swf
    COMMAND ${Python3_EXECUTABLE} ${QUELMORIN_SWF_TOOL} ${kind} ${_swf}
    DEPENDS ${QUELMORIN_SWF_TOOL}
    VERBATIM)
  list(APPEND _quiz_fixtures ${_swf})
endforeach()
add_custom_target(quelmorin_quiz_fixtures DEPENDS ${_quiz_fixtures})

# The quiz screen for quiz files, built from questions made here.
quelmorin_test(test_native_quiz SOURCES test_native_quiz.cpp LIBS quelmorin_quiz)

# The quiz host: its refusals, its place in the window, and the real emulator on small movies.
quelmorin_test(test_quiz_host SOURCES test_quiz_host.cpp test_quiz_engine.h stand_in.h
               LIBS quelmorin_quiz quelmorin_app quelmorin_platform_recording)
target_compile_definitions(test_quiz_host PRIVATE QUIZ_FIXTURES="${CMAKE_CURRENT_BINARY_DIR}/swf")
add_dependencies(test_quiz_host quelmorin_quiz_fixtures)

# The quiz file's reader, on Moodle's own examples and on broken files; the results file,
# written by a classroom at once.
quelmorin_test(test_gift SOURCES test_gift.cpp LIBS quelmorin_quiz_core)
quelmorin_test(test_results SOURCES test_results.cpp LIBS quelmorin_quiz_core)
set_tests_properties(test_results PROPERTIES TIMEOUT 400)

# The host finds the emulator beside the running executable, as beside the program. This
# test gets a folder of its own with the emulator linked in; the others run without it.
set(_player_dir ${CMAKE_CURRENT_BINARY_DIR}/quiz_player)
add_custom_command(
  OUTPUT ${_player_dir}/ruffle ${_player_dir}/quelmorin-quiz.so
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_player_dir}
  COMMAND ${CMAKE_COMMAND} -E create_symlink ${QUELMORIN_QUIZ_OUT}/ruffle ${_player_dir}/ruffle
  COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:quelmorin_quiz_view>
          ${_player_dir}/quelmorin-quiz.so
  VERBATIM)
# A movie that takes the keyboard, in ActionScript 3: written with haxe.
find_program(QUELMORIN_HAXE haxe REQUIRED)
set(_key_movie ${CMAKE_CURRENT_BINARY_DIR}/swf/key_colour.swf)
add_custom_command(
  OUTPUT ${_key_movie}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/swf
  COMMAND ${QUELMORIN_HAXE} -cp ${CMAKE_CURRENT_SOURCE_DIR}/swf -main KeyColour
          -swf ${_key_movie} -swf-header 521:497:24:FFFFFF -swf-version 10
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/swf/KeyColour.hx
  VERBATIM)
add_custom_target(quelmorin_quiz_test_files
  DEPENDS ${_player_dir}/ruffle ${_player_dir}/quelmorin-quiz.so ${_key_movie}
          quelmorin_quiz_files)
add_dependencies(quelmorin_quiz_test_files quelmorin_quiz_fixtures)

quelmorin_test(test_quiz_player SOURCES test_quiz_player.cpp test_quiz_engine.h stand_in.h
               LIBS quelmorin_quiz quelmorin_app quelmorin_platform_recording Qt6::Quick)
set_target_properties(test_quiz_player PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_player_dir})
target_compile_definitions(test_quiz_player
  PRIVATE QUIZ_FIXTURES="${CMAKE_CURRENT_BINARY_DIR}/swf")
add_dependencies(test_quiz_player quelmorin_quiz_test_files)
# The program turns the engine's sandbox off only where its desktop backend finds root; the
# tests run the host without one, as root in CI.
set_tests_properties(test_quiz_player PROPERTIES LABELS webengine TIMEOUT 400
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1")

# The same in the real window on an X server of the test's own, and the program itself.
if(QUELMORIN_PLATFORM STREQUAL "x11")
  find_package(X11 REQUIRED COMPONENTS Xtst)
  quelmorin_test(test_quiz_window SOURCES test_quiz_window.cpp
                 LIBS quelmorin_quiz quelmorin_app quelmorin_platform_recording
                      quelmorin_x11_testing X11::Xtst Qt6::Quick)
  set_target_properties(test_quiz_window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_player_dir})
  target_compile_definitions(test_quiz_window PRIVATE
    QUIZ_FIXTURES="${CMAKE_CURRENT_BINARY_DIR}/swf" QUELMORIN_PROGRAM="$<TARGET_FILE:quelmorin>")
  add_dependencies(test_quiz_window quelmorin_quiz_test_files quelmorin)
  set_tests_properties(test_quiz_window PROPERTIES LABELS webengine TIMEOUT 400
    ENVIRONMENT "QTWEBENGINE_DISABLE_SANDBOX=1")
endif()

# The quiz file's screen in the real window, beside the view module so that loading it
# would show.
if(QUELMORIN_PLATFORM STREQUAL "x11")
  quelmorin_test(test_native_quiz_window SOURCES test_native_quiz_window.cpp window_fixture.h
                 LIBS quelmorin_quiz quelmorin_app quelmorin_platform_recording
                      quelmorin_x11_testing)
  set_target_properties(test_native_quiz_window PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${_player_dir})
  add_dependencies(test_native_quiz_window quelmorin_quiz_test_files)
endif()

# The settings decoder under libFuzzer, for a bounded time, where clang provides it.
option(QUELMORIN_FUZZ "Fuzz the quiz settings decoder when clang's libFuzzer is available" ON)
find_program(QUELMORIN_CLANGXX NAMES clang++ clang++-14)
if(QUELMORIN_FUZZ AND QUELMORIN_CLANGXX AND NOT DEFINED QUELMORIN_LIBFUZZER_WORKS)
  set(_probe ${CMAKE_CURRENT_BINARY_DIR}/libfuzzer_probe.cpp)
  file(WRITE ${_probe} "#include <cstdint>\n#include <cstddef>\n"
       "extern \"C\" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n")
  execute_process(
    COMMAND ${QUELMORIN_CLANGXX} -fsanitize=fuzzer,address ${_probe}
            -o ${CMAKE_CURRENT_BINARY_DIR}/libfuzzer_probe
    RESULT_VARIABLE _probe_result OUTPUT_QUIET ERROR_QUIET)
  if(_probe_result EQUAL 0)
    set(QUELMORIN_LIBFUZZER_WORKS ON CACHE INTERNAL "clang++ links libFuzzer")
  else()
    set(QUELMORIN_LIBFUZZER_WORKS OFF CACHE INTERNAL "clang++ links libFuzzer")
  endif()
endif()
if(QUELMORIN_FUZZ AND QUELMORIN_LIBFUZZER_WORKS)
  quelmorin_fuzzer(test_flash_settings_fuzz
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/test_flash_settings_fuzz.cpp
            ${PROJECT_SOURCE_DIR}/quiz/flash_settings.cpp
    HEADERS ${PROJECT_SOURCE_DIR}/quiz/flash_settings.h
    COMMENT "Building the settings decoder fuzzer")
  add_test(NAME test_flash_settings_fuzz
           COMMAND ${test_flash_settings_fuzz_path} -max_total_time=20 -rss_limit_mb=1024
                   -print_final_stats=1)
  set_tests_properties(test_flash_settings_fuzz PROPERTIES LABELS fuzz TIMEOUT 120)

  # The quiz file's reader, from a few small quizzes and the format's marks; what the run
  # finds goes to a corpus in the build, the seeds stay as they are.
  quelmorin_fuzzer(test_gift_fuzz
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/test_gift_fuzz.cpp ${PROJECT_SOURCE_DIR}/quiz/gift.cpp
    HEADERS ${PROJECT_SOURCE_DIR}/quiz/gift.h
    COMMENT "Building the quiz file reader fuzzer")
  file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/gift_corpus)
  add_test(NAME test_gift_fuzz
           COMMAND ${test_gift_fuzz_path} -max_total_time=20 -rss_limit_mb=1024 -timeout=10
                   -dict=${CMAKE_CURRENT_SOURCE_DIR}/gift_fuzz.dict -print_final_stats=1
                   ${CMAKE_CURRENT_BINARY_DIR}/gift_corpus ${CMAKE_CURRENT_SOURCE_DIR}/gift_seeds)
  set_tests_properties(test_gift_fuzz PROPERTIES LABELS fuzz TIMEOUT 120)
endif()

# The page's walls: page code towards listeners of the test's own, with the engine linked
# in here, unlike the tests above, which check that it is loaded only at the first visit.
find_package(Qt6 REQUIRED COMPONENTS Network Quick Qml WebEngineCore)
quelmorin_test(test_quiz_network SOURCES test_quiz_network.cpp
               LIBS quelmorin_quiz quelmorin_app Qt6::Network Qt6::Quick Qt6::Qml Qt6::WebEngineCore)
set_target_properties(test_quiz_network PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_player_dir})
target_compile_definitions(test_quiz_network
  PRIVATE QUIZ_FIXTURES="${CMAKE_CURRENT_BINARY_DIR}/swf")
add_dependencies(test_quiz_network quelmorin_quiz_test_files)
set_tests_properties(test_quiz_network PROPERTIES LABELS webengine TIMEOUT 300
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1")
