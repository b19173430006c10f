# Read by cpack for each package it makes. The libraries that the program and its quiz view
# link come from dpkg-shlibdeps here rather than from CPack's own pass, which would also add
# ldconfig calls to the package for a module in /usr/lib/quelmorin, a folder the dynamic
# linker never searches.
if(CPACK_GENERATOR STREQUAL "DEB")
  find_program(_shlibdeps dpkg-shlibdeps REQUIRED)
  set(_dir ${CPACK_PACKAGE_DIRECTORY}/shlibdeps)
  file(REMOVE_RECURSE ${_dir})
  file(WRITE ${_dir}/debian/control "")
  # It warns that the binaries are not in a package's folder yet, which is no news here.
  execute_process(COMMAND ${_shlibdeps} -O ${CPACK_QUELMORIN_BINARIES}
                  WORKING_DIRECTORY ${_dir}
                  OUTPUT_VARIABLE _substvars
                  ERROR_VARIABLE _warnings
                  RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0 OR NOT _substvars MATCHES "shlibs:Depends=([^\n]+)")
    message(FATAL_ERROR "dpkg-shlibdeps found no libraries in ${CPACK_QUELMORIN_BINARIES}:\n"
                        "${_warnings}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CPACK_DEBIAN_PACKAGE_DEPENDS}, ${CMAKE_MATCH_1}")
endif()
