# Run by CPack (CPACK_PRE_BUILD_SCRIPTS, see cmake/packaging.cmake) once a
# package's files are staged: for the .deb, adds what Debian asks of a
# package and `cmake --install` leaves out. Other packages are left as staged.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

foreach(variable IN ITEMS CPACK_DEBIAN_PACKAGE_VERSION CPACK_DEBIAN_PACKAGE_MAINTAINER)
  if(NOT ${variable})
    message(FATAL_ERROR "deb-staging: ${variable} is not set")
  endif()
endforeach()
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")
if(NOT IS_DIRECTORY "${doc}")
  message(FATAL_ERROR "deb-staging: ${doc} was not staged")
endif()

function(gzip_in_place file)  # like dh_compress: no name or time stamp, best
  execute_process(COMMAND gzip -n -9 -f "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "deb-staging: can't gzip ${file}")
  endif()
  file(CHMOD "${file}.gz" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

# Man pages are gzipped, in the .deb only: an install from the build tree keeps
# the page as it is.
file(GLOB man_pages "${root}/share/man/man*/*.[1-9]")
foreach(page IN LISTS man_pages)
  gzip_in_place("${page}")
endforeach()

# A native package's changelog, in Debian's format: one entry, for this
# version, dated when the package is made (or SOURCE_DATE_EPOCH).
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog"
"${CPACK_PACKAGE_NAME} (${CPACK_DEBIAN_PACKAGE_VERSION}) unstable; urgency=medium

  * Package of ${CPACK_PACKAGE_NAME} ${CPACK_PACKAGE_VERSION}, made by CPack from its sources.

 -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}
")
gzip_in_place("${doc}/changelog")

# The front end is linked statically on purpose (cmake/linux.cmake):
# it starts without the dynamic loader, and its start-up is paid on every run.
if(CPACK_PLENDROW_STATIC_FRONT_END)
  set(overrides "${root}/share/lintian/overrides")
  file(MAKE_DIRECTORY "${overrides}")
  file(WRITE "${overrides}/${CPACK_PACKAGE_NAME}"
"# Linked statically on purpose, to start without the dynamic loader.
${CPACK_PACKAGE_NAME}: statically-linked-binary [usr/bin/plendrow]
")
  file(CHMOD "${overrides}/${CPACK_PACKAGE_NAME}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
