# The real window over the recording fake of the seam.
set(_window_libs quelmorin_app quelmorin_platform_recording)
quelmorin_test(test_main_window SOURCES test_main_window.cpp window_fixture.h stand_in.h
               LIBS ${_window_libs})
# Its bad pictures start from the demo unit's own GIF: the toolkit writes none.
target_compile_definitions(test_main_window PRIVATE QUELMORIN_DEMO_DIR="${QUELMORIN_DEMO_DIR}")
add_dependencies(test_main_window quelmorin_demo_unit)
quelmorin_test(test_sections SOURCES test_sections.cpp window_fixture.h LIBS ${_window_libs})
quelmorin_test(test_music SOURCES test_music.cpp window_fixture.h LIBS ${_window_libs})
quelmorin_test(test_other_unit SOURCES test_other_unit.cpp window_fixture.h
               LIBS ${_window_libs})
# Every line of every text fits its label unwrapped in the window's fonts.
quelmorin_test(test_text_fit SOURCES test_text_fit.cpp LIBS quelmorin_app)
