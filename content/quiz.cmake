# The quiz view module with the web engine, loaded by the quiz host at the first visit; the
# Flash emulator it plays the quiz in, copied from npm; and the demo unit's quiz movie. All
# beside the executable, so the unit stays one folder.
set(QUELMORIN_QUIZ_DIR ${CMAKE_CURRENT_SOURCE_DIR}/content/quiz)
set(QUELMORIN_RUFFLE_DIR ${QUELMORIN_QUIZ_DIR}/node_modules/@ruffle-rs/ruffle)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUELMORIN_QUIZ_DIR}/package-lock.json)
if(NOT EXISTS ${QUELMORIN_RUFFLE_DIR}/ruffle.js)
  message(FATAL_ERROR "The Flash emulator is not installed: run scripts/fetch-ruffle.sh")
endif()

# The scripts, the two WebAssembly builds (the player picks one at run time) and the
# licences; the source maps stay behind.
file(GLOB QUELMORIN_RUFFLE_FILES CONFIGURE_DEPENDS
  ${QUELMORIN_RUFFLE_DIR}/*.js ${QUELMORIN_RUFFLE_DIR}/*.wasm ${QUELMORIN_RUFFLE_DIR}/LICENSE*)

get_target_property(QUELMORIN_QUIZ_OUT quelmorin RUNTIME_OUTPUT_DIRECTORY)
if(NOT QUELMORIN_QUIZ_OUT)
  set(QUELMORIN_QUIZ_OUT ${CMAKE_CURRENT_BINARY_DIR})
endif()

# Apart from the program, which would otherwise load the engine's libraries at every start.
add_library(quelmorin_quiz_view MODULE content/quiz/web_quiz_view.cpp content/quiz/quiz_view.h)
target_include_directories(quelmorin_quiz_view PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(quelmorin_quiz_view PRIVATE Qt6::WebEngineWidgets Qt6::WebEngineQuick)
set_target_properties(quelmorin_quiz_view PROPERTIES
  PREFIX "" OUTPUT_NAME quelmorin-quiz LIBRARY_OUTPUT_DIRECTORY ${QUELMORIN_QUIZ_OUT})
qt_add_resources(quelmorin_quiz_view quiz_page
  PREFIX /quiz
  BASE content/quiz
  FILES content/quiz/player.html content/quiz/player.js)

set(_ruffle_outputs ${QUELMORIN_RUFFLE_FILES})
list(TRANSFORM _ruffle_outputs REPLACE "^.*/" "${QUELMORIN_QUIZ_OUT}/ruffle/")
add_custom_command(
  OUTPUT ${_ruffle_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUELMORIN_QUIZ_OUT}/ruffle
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUELMORIN_RUFFLE_FILES} ${QUELMORIN_QUIZ_OUT}/ruffle
  DEPENDS ${QUELMORIN_RUFFLE_FILES}
  COMMENT "Copying the Flash emulator"
  VERBATIM)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QUELMORIN_SWF_TOOL ${CMAKE_CURRENT_SOURCE_DIR}/tests/swf/make_swf.py)
# The demo quiz, built from demo/quiz/src by demo/quiz/build.sh and committed, so building
# needs no haxe; the licence of the font it embeds goes with it.
set(QUELMORIN_DEMO_QUIZ_DIR ${CMAKE_CURRENT_SOURCE_DIR}/demo/quiz)
set(_demo_quiz_files ${QUELMORIN_DEMO_QUIZ_DIR}/f20.swf ${QUELMORIN_DEMO_QUIZ_DIR}/LICENCE-DejaVu.txt)
set(_demo_quiz ${QUELMORIN_QUIZ_OUT}/drive_c/Veltarin/f20.swf
               ${QUELMORIN_QUIZ_OUT}/drive_c/Veltarin/LICENCE-DejaVu.txt)
add_custom_command(
  OUTPUT ${_demo_quiz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUELMORIN_QUIZ_OUT}/drive_c/Veltarin
  COMMAND ${CMAKE_COMMAND} -E copy ${_demo_quiz_files} ${QUELMORIN_QUIZ_OUT}/drive_c/Veltarin
  DEPENDS ${_demo_quiz_files}
  COMMENT "Copying the demo unit's quiz"
  VERBATIM)

add_custom_target(quelmorin_quiz_files DEPENDS ${_ruffle_outputs} ${_demo_quiz})
add_dependencies(quelmorin_quiz_files quelmorin_quiz_view)
add_dependencies(quelmorin quelmorin_quiz_files)
