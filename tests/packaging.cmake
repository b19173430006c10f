# The program as delivered: its command line; the Debian package and its desktop files under
# Debian's validators; the portable unit folder started from an awkward path; and the package
# installed with apt on a clean Debian 12, started from its menu entry, upgraded and removed.
qt_add_executable(test_command_line test_command_line.cpp ${PROJECT_SOURCE_DIR}/app/command_line.cpp)
target_include_directories(test_command_line PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(test_command_line PRIVATE quelmorin_app Qt6::Test)
target_compile_definitions(test_command_line PRIVATE QUELMORIN_VERSION="${PROJECT_VERSION}"
                           QUELMORIN_PROGRAM="$<TARGET_FILE:quelmorin>")
add_dependencies(test_command_line quelmorin)
add_test(NAME test_command_line COMMAND test_command_line)

# The Galician manual page, spelt as the program's own texts.
add_test(NAME manual_spelling
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/spelling.sh ${CMAKE_CURRENT_SOURCE_DIR}/manual_texts.sh
                 ${CMAKE_CURRENT_SOURCE_DIR}/spelling-words.txt
                 ${CMAKE_CURRENT_SOURCE_DIR}/spelling-captions.txt)

# The deliverables are made by tests of their own, which the checks below wait for.
add_test(NAME package_deb COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config
                                  ${CMAKE_BINARY_DIR}/CPackConfig.cmake)
set_tests_properties(package_deb PROPERTIES FIXTURES_SETUP quelmorin_deb TIMEOUT 600
                     WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
add_test(NAME unit_folder COMMAND ${QUELMORIN_UNIT_FOLDER_COMMAND})
set_tests_properties(unit_folder PROPERTIES FIXTURES_SETUP quelmorin_unit_folder TIMEOUT 300)

set(_package_args ${CMAKE_BINARY_DIR}/package ${PROJECT_VERSION} ${QUELMORIN_DESKTOP_ID})
add_test(NAME test_package
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/test_package.sh ${_package_args})
set_tests_properties(test_package PROPERTIES FIXTURES_REQUIRED quelmorin_deb TIMEOUT 600)

add_test(NAME test_unit_folder
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/test_unit_folder.sh ${QUELMORIN_UNIT_FOLDER}
                 ${CMAKE_BINARY_DIR})
set_tests_properties(test_unit_folder PROPERTIES FIXTURES_REQUIRED quelmorin_unit_folder
                     TIMEOUT 300 SKIP_RETURN_CODE 77)

# A throw-away Debian 12 made with debootstrap under the build directory, as root: several
# minutes, most of them apt fetching and unpacking the player and the web engine.
add_test(NAME test_install
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/test_install.sh ${_package_args}
                 ${QUELMORIN_UNIT_FOLDER} ${CMAKE_BINARY_DIR}/packaging/unit-folder-packages.txt
                 ${CMAKE_BINARY_DIR}/install-test)
set_tests_properties(test_install PROPERTIES
  FIXTURES_REQUIRED "quelmorin_deb;quelmorin_unit_folder" LABELS install TIMEOUT 2400
  SKIP_RETURN_CODE 77)
