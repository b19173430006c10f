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
