# The libraries in one direction: the tree as it is, and planted back edges it must refuse.
add_test(NAME test_layers COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/check_layers.py
                                  ${PROJECT_SOURCE_DIR})
add_test(NAME test_layers_self_test
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/check_layers.py --self-test)
