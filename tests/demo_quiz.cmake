# The demo unit's quiz: its committed movie is what its source builds, and it can be taken
# in the real emulator by keyboard and mouse.
add_test(NAME demo_quiz_movie_matches_source
         COMMAND ${PROJECT_SOURCE_DIR}/demo/quiz/build.sh --check)
set_tests_properties(demo_quiz_movie_matches_source PROPERTIES SKIP_RETURN_CODE 77)

# Beside the emulator, as test_quiz_player.
quelmorin_test(test_demo_quiz SOURCES test_demo_quiz.cpp
               LIBS quelmorin_quiz quelmorin_app quelmorin_platform_recording Qt6::Quick)
set_target_properties(test_demo_quiz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_player_dir})
target_compile_definitions(test_demo_quiz
  PRIVATE QUIZ_PROGRAM_DIR="${QUELMORIN_QUIZ_OUT}"
          QUIZ_SOURCE="${PROJECT_SOURCE_DIR}/demo/quiz/src/Quiz.hx")
add_dependencies(test_demo_quiz quelmorin_quiz_test_files quelmorin_demo_unit)
set_tests_properties(test_demo_quiz PROPERTIES LABELS webengine TIMEOUT 400
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1")

# Its texts, spelt as the program's own.
add_test(NAME demo_quiz_spelling
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/spelling.sh ${PROJECT_SOURCE_DIR}/demo/quiz/texts.sh
                 ${CMAKE_CURRENT_SOURCE_DIR}/spelling-words.txt
                 ${PROJECT_SOURCE_DIR}/demo/quiz/spelling-words.txt)
