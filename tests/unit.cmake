# The unit's texts: their layout and their spelling, the window's tooltips included.
quelmorin_test(test_texts SOURCES test_texts.cpp LIBS quelmorin_unit)

add_executable(print_texts print_texts.cpp)
target_link_libraries(print_texts PRIVATE quelmorin_app)
add_test(NAME test_spelling
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/spelling.sh $<TARGET_FILE:print_texts>
                 ${CMAKE_CURRENT_SOURCE_DIR}/spelling-words.txt
                 ${CMAKE_CURRENT_SOURCE_DIR}/spelling-captions.txt)

# The quiz control's settings block.
quelmorin_test(test_flash_settings SOURCES test_flash_settings.cpp LIBS quelmorin_quiz_core)

# The unit's description, and the README's table of its files.
quelmorin_test(test_unit SOURCES test_unit.cpp LIBS quelmorin_unit)
target_compile_definitions(test_unit PRIVATE QUELMORIN_README="${PROJECT_SOURCE_DIR}/README.md")

# The unit as a folder: its description read and written, its files found and checked.
quelmorin_test(test_unit_description SOURCES test_unit_description.cpp LIBS quelmorin_unit)
# The units the tests read: small ones of their own, and those the package ships.
add_compile_definitions(QUELMORIN_TEST_UNITS="${CMAKE_CURRENT_SOURCE_DIR}/units"
                        QUELMORIN_UNITS="${PROJECT_SOURCE_DIR}/unidades")

# The description reader under libFuzzer, for a bounded time, where clang provides it;
# set up once the quiz's tests have found whether it does.
function(quelmorin_unit_description_fuzzer)
  if(NOT (QUELMORIN_FUZZ AND QUELMORIN_LIBFUZZER_WORKS))
    return()
  endif()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(TOMLPP REQUIRED tomlplusplus)
  set(_unit ${PROJECT_SOURCE_DIR}/unit)
  quelmorin_fuzzer(test_unit_description_fuzz
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/test_unit_description_fuzz.cpp
            ${_unit}/description.cpp ${_unit}/unit_files.cpp ${_unit}/unit_file.cpp
            ${_unit}/lumbral.cpp ${_unit}/section_texts.cpp ${_unit}/info_texts.cpp
    HEADERS ${_unit}/description.h ${_unit}/names.h ${_unit}/unit.h ${_unit}/unit_file.h
    FLAGS ${TOMLPP_CFLAGS}
    LIBS ${TOMLPP_LINK_LIBRARIES}
    COMMENT "Building the description reader fuzzer")
  add_test(NAME test_unit_description_fuzz
           COMMAND ${test_unit_description_fuzz_path} -max_total_time=20 -rss_limit_mb=1024
                   -print_final_stats=1 -dict=${CMAKE_CURRENT_SOURCE_DIR}/unit_description.dict)
  set_tests_properties(test_unit_description_fuzz PROPERTIES LABELS fuzz TIMEOUT 120)
endfunction()
cmake_language(DEFER CALL quelmorin_unit_description_fuzzer)

# The shipped units as the build puts them together, with the demo generator's stand-ins for
# their media, so that the check of their files runs as a teacher's would.
add_dependencies(test_unit_description quelmorin_units)
target_compile_definitions(test_unit_description
                           PRIVATE QUELMORIN_SHIPPED_UNITS="${QUELMORIN_UNITS_OUT}")
