# Writes the portable unit folder afresh: the program's part of the install, stripped, the
# built-in unit's files from the demo beside it, and a LEEME.txt for the teacher. Run by the
# unit-folder target:
#   cmake -D BUILD_DIR=... -D FOLDER=... -D UNIT_DESTINATION=... -D README=... -D MANIFEST=...
#         -D DEMO_DIR=... -P unit_folder.cmake
foreach(var BUILD_DIR FOLDER UNIT_DESTINATION README MANIFEST DEMO_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "unit_folder.cmake: ${var} is not set")
  endif()
endforeach()

set(stage ${FOLDER}.stage)
file(REMOVE_RECURSE ${FOLDER} ${stage})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component unit --prefix ${stage} --strip
  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
file(RENAME ${stage}/${UNIT_DESTINATION} ${FOLDER})
file(REMOVE_RECURSE ${stage})
# The LEEME lists the unit's files, as the unit's description names them.
file(STRINGS ${MANIFEST} lines ENCODING UTF-8)
set(names)
foreach(line IN LISTS lines)
  string(REPLACE "\t" ";" fields "${line}")
  list(GET fields 1 name)
  list(APPEND names ${name})
endforeach()
foreach(name IN LISTS names)
  file(COPY ${DEMO_DIR}/${name} DESTINATION ${FOLDER})
endforeach()
file(COPY ${DEMO_DIR}/drive_c/Veltarin/f20.swf ${DEMO_DIR}/drive_c/Veltarin/LICENCE-DejaVu.txt
     DESTINATION ${FOLDER}/drive_c/Veltarin)
list(APPEND names drive_c/Veltarin/f20.swf)
string(REPLACE ";" "\n  " names "${names}")
file(READ ${README} text)
string(REPLACE "@UNIT_FILES@" "${names}" text "${text}")
get_filename_component(readme_name ${README} NAME)
file(WRITE ${FOLDER}/${readme_name} "${text}")
