# The demo unit drawn by demo/: complete and decodable.
find_program(QUELMORIN_FFPROBE ffprobe REQUIRED)
find_program(QUELMORIN_FFMPEG ffmpeg REQUIRED)
quelmorin_test(test_demo_unit SOURCES test_demo_unit.cpp LIBS quelmorin_unit Qt6::Gui)
target_compile_definitions(test_demo_unit PRIVATE QUELMORIN_DEMO_DIR="${QUELMORIN_DEMO_DIR}"
                           QUELMORIN_FFPROBE="${QUELMORIN_FFPROBE}"
                           QUELMORIN_FFMPEG="${QUELMORIN_FFMPEG}")
add_dependencies(test_demo_unit quelmorin_demo_unit)
