# The program as it reaches a school: its command line, its install rules, the Debian package,
# and the portable unit folder a teacher copies.
#
# The program, its quiz view and the emulator stay together in one folder (component "unit");
# the units a school gets are data folders of their own, found below the data folders
# (component "units"); the rest is what a desktop needs to offer it (component "desktop"):
# the launcher on the PATH, the menu entry, the icon, the AppStream data, the manual pages
# and the package's documents. The portable unit folder is the program's folder with the
# built-in unit's files beside it.

set(QUELMORIN_DESKTOP_ID org.example.Quelmorin)
set(QUELMORIN_UNIT_DESTINATION lib/quelmorin)
set(_here ${CMAKE_CURRENT_LIST_DIR})
set(_out ${CMAKE_CURRENT_BINARY_DIR}/packaging)

target_sources(quelmorin PRIVATE app/command_line.cpp app/command_line.h)
target_compile_definitions(quelmorin PRIVATE QUELMORIN_VERSION="${PROJECT_VERSION}"
                                             QUELMORIN_DESKTOP_ID="${QUELMORIN_DESKTOP_ID}")

# --- The unit folder: /usr/lib/quelmorin in the package ---------------------------------------

# Debian's Qt libraries are all they link, from the system's own folders.
set_target_properties(quelmorin quelmorin_quiz_view PROPERTIES INSTALL_RPATH "")
install(TARGETS quelmorin RUNTIME DESTINATION ${QUELMORIN_UNIT_DESTINATION} COMPONENT unit)
# Loaded with dlopen, never run: no execute bit.
install(TARGETS quelmorin_quiz_view LIBRARY DESTINATION ${QUELMORIN_UNIT_DESTINATION}
        COMPONENT unit PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
install(FILES ${QUELMORIN_RUFFLE_FILES} DESTINATION ${QUELMORIN_UNIT_DESTINATION}/ruffle
        COMPONENT unit)

# --- The units: /usr/share/quelmorin/unidades in the package ---------------------------------

# A unit beside the program would be opened before any installed one: the package puts none
# there, so the menu entry opens what the school installed. The built-in unit goes as a unit
# folder like any other: its description written by the program, and the demo's files.
set(QUELMORIN_UNITS_DESTINATION share/quelmorin/unidades)
set(_lumbral ${CMAKE_CURRENT_BINARY_DIR}/unidades/lumbral)
add_custom_command(
  OUTPUT ${_lumbral}/unidade.toml
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_lumbral}
  COMMAND quelmorin --exportar-unidade ${_lumbral}
  DEPENDS quelmorin
  COMMENT "Writing the built-in unit's description"
  VERBATIM)
add_custom_target(quelmorin_lumbral_unit ALL DEPENDS ${_lumbral}/unidade.toml)
install(DIRECTORY ${_lumbral} DESTINATION ${QUELMORIN_UNITS_DESTINATION} COMPONENT units)
# The demo's files are those the unit's description names, which the demo's manifest lists
# once the build has made it ("kind<TAB>file[<TAB>title]" a line).
install(CODE "
  file(STRINGS \"${QUELMORIN_DEMO_MANIFEST}\" _lines ENCODING UTF-8)
  set(_files)
  foreach(_line IN LISTS _lines)
    string(REPLACE \"\\t\" \";\" _fields \"\${_line}\")
    list(GET _fields 1 _name)
    list(APPEND _files \"${QUELMORIN_DEMO_DIR}/\${_name}\")
  endforeach()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${QUELMORIN_UNITS_DESTINATION}/lumbral\"
       TYPE FILE FILES \${_files})
  " COMPONENT units)
install(FILES ${QUELMORIN_QUIZ_OUT}/drive_c/Veltarin/f20.swf
              ${QUELMORIN_QUIZ_OUT}/drive_c/Veltarin/LICENCE-DejaVu.txt
        DESTINATION ${QUELMORIN_UNITS_DESTINATION}/lumbral/drive_c/Veltarin COMPONENT units)
# Every unit made only of data in unidades/, as the build puts it together: its files and the
# stand-ins for its media. The model unit is there to be copied, not taken in class: it goes
# beside the units' folder, where the program looks for none, so that the chooser never
# offers it among the real ones.
set(QUELMORIN_MODEL_UNIT modelo)
set(QUELMORIN_MODEL_DESTINATION share/quelmorin)
foreach(_name IN LISTS QUELMORIN_DATA_UNITS)
  if(_name STREQUAL QUELMORIN_MODEL_UNIT)
    set(_destination ${QUELMORIN_MODEL_DESTINATION})
  else()
    set(_destination ${QUELMORIN_UNITS_DESTINATION})
  endif()
  install(DIRECTORY ${QUELMORIN_UNITS_OUT}/${_name} DESTINATION ${_destination} COMPONENT units)
endforeach()

# --- The desktop's part --------------------------------------------------------------------

# A relative link, so the launcher works under any prefix; the program finds its folder
# through /proc/self/exe, past the link.
file(MAKE_DIRECTORY ${_out})
file(CREATE_LINK ../${QUELMORIN_UNIT_DESTINATION}/quelmorin ${_out}/quelmorin SYMBOLIC)
install(FILES ${_out}/quelmorin DESTINATION bin COMPONENT desktop)

install(FILES ${_here}/${QUELMORIN_DESKTOP_ID}.desktop DESTINATION share/applications
        COMPONENT desktop)
install(FILES ${_here}/${QUELMORIN_DESKTOP_ID}.metainfo.xml DESTINATION share/metainfo
        COMPONENT desktop)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/rendered/icons/rose-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME ${QUELMORIN_DESKTOP_ID}.png COMPONENT desktop)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/src/rose.svg
        DESTINATION share/icons/hicolor/scalable/apps
        RENAME ${QUELMORIN_DESKTOP_ID}.svg COMPONENT desktop)

# Manual pages and the changelog go compressed, without a time stamp, as Debian has them.
find_program(QUELMORIN_GZIP gzip REQUIRED)
function(quelmorin_gzip source output)
  execute_process(COMMAND ${QUELMORIN_GZIP} -9nc ${source} OUTPUT_FILE ${output}
                  COMMAND_ERROR_IS_FATAL ANY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
endfunction()
file(MAKE_DIRECTORY ${_out}/man/gl)
quelmorin_gzip(${_here}/quelmorin.1 ${_out}/man/quelmorin.1.gz)
quelmorin_gzip(${_here}/quelmorin.gl.1 ${_out}/man/gl/quelmorin.1.gz)
install(FILES ${_out}/man/quelmorin.1.gz DESTINATION share/man/man1 COMPONENT desktop)
install(FILES ${_out}/man/gl/quelmorin.1.gz DESTINATION share/man/gl/man1 COMPONENT desktop)

configure_file(${_here}/changelog.in ${_out}/changelog @ONLY)
quelmorin_gzip(${_out}/changelog ${_out}/changelog.gz)
install(FILES ${_here}/copyright ${_out}/changelog.gz DESTINATION share/doc/quelmorin
        COMPONENT desktop)
install(FILES ${_here}/lintian-overrides DESTINATION share/lintian/overrides
        RENAME quelmorin COMPONENT desktop)

# --- The Debian package: cpack -G DEB, or the test package_deb -----------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quelmorin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "Xurxo Varela Candedo <xurxo.varela@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_THREADS 2)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# What the program starts or asks for by name: the player and its Galician menus, Arial's
# metric twin and the title's chancery face, and the QML modules the quiz's page is made of.
# The libraries of the binaries are added at packing time (cpack_project.cmake).
set(QUELMORIN_QML_PACKAGES qml6-module-qtwebengine qml6-module-qtquick
                           qml6-module-qtqml-workerscript)
set(QUELMORIN_RUNTIME_PACKAGES vlc vlc-l10n fonts-liberation2 fonts-urw-base35
                               ${QUELMORIN_QML_PACKAGES})
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${QUELMORIN_RUNTIME_PACKAGES}")
set(CPACK_QUELMORIN_BINARIES ${QUELMORIN_QUIZ_OUT}/quelmorin
                             ${QUELMORIN_QUIZ_OUT}/quelmorin-quiz.so)
set(CPACK_PROJECT_CONFIG_FILE ${_here}/cpack_project.cmake)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "didactic unit about the writer Bremondo, in Galician")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quelmorin delivers the didactic unit Lumbral, about the writer Bremondo, to
secondary-school pupils and their teacher, in Galician: the unit's sections,
the writer's profile, seven videos and background music in the VLC media
player, and an evaluation quiz.
The program lives in /usr/lib/quelmorin, and the units in
/usr/share/quelmorin/unidades: the demo of Lumbral and the sample units. A
teacher's own unit is a folder with a description, its texts and its media.")
include(CPack)

# --- The portable unit folder: cmake --build build --target unit-folder -----------------------

# What a Debian 12 machine needs for the folder when the package is not installed: the
# libraries of the program and its quiz view, with everything they pull in, and the rest.
set(QUELMORIN_UNIT_FOLDER_PACKAGES libqt6widgets6 libqt6svg6 libqt6network6 libqt6webenginequick6
                                   libtomlplusplus3
                                   ${QUELMORIN_RUNTIME_PACKAGES})
string(REPLACE ";" " " QUELMORIN_UNIT_FOLDER_APT "${QUELMORIN_UNIT_FOLDER_PACKAGES}")
# The unit's files come from the demo's manifest when the folder is written.
set(QUELMORIN_UNIT_FOLDER_FILES "@UNIT_FILES@")
configure_file(${_here}/LEEME.txt.in ${_out}/LEEME.txt @ONLY)
# The package's copy names the files of the built-in unit too, as the folder's does.
install(CODE "
  file(STRINGS \"${QUELMORIN_DEMO_MANIFEST}\" _lines ENCODING UTF-8)
  set(_names)
  foreach(_line IN LISTS _lines)
    string(REPLACE \"\\t\" \";\" _fields \"\${_line}\")
    list(GET _fields 1 _name)
    list(APPEND _names \${_name})
  endforeach()
  list(APPEND _names drive_c/Veltarin/f20.swf)
  string(REPLACE \";\" \"\\n  \" _names \"\${_names}\")
  file(READ \"${_out}/LEEME.txt\" _text)
  string(REPLACE \"@UNIT_FILES@\" \"\${_names}\" _text \"\${_text}\")
  file(WRITE \"${_out}/doc/LEEME.txt\" \"\${_text}\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/share/doc/quelmorin\" TYPE FILE
       FILES \"${_out}/doc/LEEME.txt\")
  " COMPONENT desktop)
file(WRITE ${_out}/unit-folder-packages.txt "${QUELMORIN_UNIT_FOLDER_APT}\n")

set(QUELMORIN_UNIT_FOLDER ${CMAKE_BINARY_DIR}/unit-folder/Quelmorin)
set(QUELMORIN_UNIT_FOLDER_COMMAND
    ${CMAKE_COMMAND} -D BUILD_DIR=${CMAKE_BINARY_DIR} -D FOLDER=${QUELMORIN_UNIT_FOLDER}
    -D UNIT_DESTINATION=${QUELMORIN_UNIT_DESTINATION} -D README=${_out}/LEEME.txt
    -D MANIFEST=${QUELMORIN_DEMO_MANIFEST} -D DEMO_DIR=${QUELMORIN_DEMO_DIR}
    -P ${_here}/unit_folder.cmake)
add_custom_target(unit-folder
  COMMAND ${QUELMORIN_UNIT_FOLDER_COMMAND}
  COMMENT "Writing the unit folder ${QUELMORIN_UNIT_FOLDER}"
  VERBATIM)
add_dependencies(unit-folder quelmorin quelmorin_quiz_view quelmorin_quiz_files
                 quelmorin_demo_unit)
