# The real window over the recording fake of the seam.
set(_window_libs quelmorin_app quelmorin_platform_recording)
quelmorin_test(test_main_window SOURCES test_main_window.cpp window_fixture.h
               LIBS ${_window_libs})
quelmorin_test(test_sections SOURCES test_sections.cpp window_fixture.h LIBS ${_window_libs})
quelmorin_test(test_music SOURCES test_music.cpp window_fixture.h LIBS ${_window_libs})
quelmorin_test(test_other_unit SOURCES test_other_unit.cpp window_fixture.h
               LIBS ${_window_libs})
# Every line of every text fits its label unwrapped in the window's fonts.
quelmorin_test(test_text_fit SOURCES test_text_fit.cpp LIBS quelmorin_app)
