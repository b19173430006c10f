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
# The design's scale on screens of several sizes, a window moved between them, a screen
# removed: offscreen screens as tests/screens.json lists them.
quelmorin_test(test_screen_scale SOURCES test_screen_scale.cpp window_fixture.h
               LIBS ${_window_libs} Qt6::GuiPrivate)
set_tests_properties(test_screen_scale PROPERTIES ENVIRONMENT
  "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/screens.json;QT_QPA_OFFSCREEN_NO_GLX=1")
# The same at the scales the design takes on 1366x768, 1920x1080 and 2560x1440 screens.
foreach(_scale 1.394 1.975 2.646)
  add_test(NAME test_text_fit_at_${_scale} COMMAND test_text_fit)
  set_tests_properties(test_text_fit_at_${_scale} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=${_scale}")
endforeach()
# Which unit opens: the program's folder, the installed units, the chooser among several.
quelmorin_test(test_unit_choice SOURCES test_unit_choice.cpp
               LIBS quelmorin_app quelmorin_platform_recording)
# The built-in unit written out as a folder and read back: the same window, to the pixel.
quelmorin_test(test_exported_unit SOURCES test_exported_unit.cpp window_fixture.h
               LIBS ${_window_libs})
# The unit's check beyond its files: a quiz that cannot be played, texts too long.
quelmorin_test(test_unit_check SOURCES test_unit_check.cpp LIBS quelmorin_app)
target_compile_definitions(test_unit_check PRIVATE QUELMORIN_DEMO_DIR="${QUELMORIN_DEMO_DIR}")
add_dependencies(test_unit_check quelmorin_demo_unit)
# One instance per user and display: where the two starts meet, and whom they obey.
quelmorin_test(test_single_instance SOURCES test_single_instance.cpp LIBS ${_window_libs})
