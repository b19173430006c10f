# Writes the portable unit folder afresh: the unit's part of the install, stripped, with a
# LEEME.txt for the teacher. Run by the unit-folder target:
#   cmake -D BUILD_DIR=... -D FOLDER=... -D UNIT_DESTINATION=... -D README=... -P unit_folder.cmake
foreach(var BUILD_DIR FOLDER UNIT_DESTINATION README)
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
file(COPY ${README} DESTINATION ${FOLDER})
