# A bounded random run of the real window with the real player and emulator, under the
# sanitizers. The normal build has the test, which makes the sanitizers' build in a folder
# of its own (sanitize/) and runs the soak from there; that build has the soak program.
if(NOT QUELMORIN_PLATFORM STREQUAL "x11")
  return()
endif()

if(QUELMORIN_SANITIZE)
  qt_add_executable(soak soak.cpp)
  target_include_directories(soak PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(soak
    PRIVATE quelmorin_app quelmorin_platform_desktop quelmorin_media Qt6::Test)
  # Beside the quiz's view module and the emulator, as the program is.
  set_target_properties(soak PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QUELMORIN_PROGRAM_DIR})
  add_dependencies(soak quelmorin_quiz_files)
  return()
endif()

# On the demo unit beside the program; the player refuses root, so the run is a user's.
add_test(NAME test_soak
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/soak.sh ${PROJECT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/sanitize
          ${CMAKE_GENERATOR} ${QUELMORIN_PROGRAM_DIR} ${PROJECT_SOURCE_DIR}/scripts/player-user.sh)
set_tests_properties(test_soak PROPERTIES LABELS soak TIMEOUT 1500 RUN_SERIAL ON)
