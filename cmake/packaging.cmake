# `cpack` in a build tree packages what `cmake --install` installs: for
# Windows a ZIP of the programs and the README for Windows users; for POSIX a
# tarball of the programs, the man page, the README and the copyright file,
# and on a Debian system also a .deb of them (`cpack -G DEB`, see
# scripts/test-package.sh). Every package carries PROJECT_VERSION and nothing
# else as its version.
set(CPACK_PACKAGE_NAME plendrow)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "plendrow-${PROJECT_VERSION}-win64")
  # What a Windows user downloads: the programs without their symbols.
  set(CPACK_STRIP_FILES TRUE)
else()
  set(CPACK_GENERATOR TGZ)
  set(CPACK_STRIP_FILES ON)
  # Directories in the packages are 0755 whatever the umask of the build.
  set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  # The .deb: both programs in /usr/bin (plendrow finds zemblat beside its
  # own executable), the man page in /usr/share/man/man1, the README and the
  # copyright file in /usr/share/doc/plendrow. cmake/deb-staging.cmake adds
  # what only the .deb carries once the files are staged.
  set(PLENDROW_PACKAGE_MAINTAINER
    "Seed 59a31e1e maintainers <maintainers@users.noreply.c-seed-59a31e1e.example>"
    CACHE STRING "The Maintainer of the .deb: Name <address>")
  set(CPACK_PACKAGE_CONTACT "${PLENDROW_PACKAGE_MAINTAINER}")
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PLENDROW_PACKAGE_MAINTAINER}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "apply an XSLT 1.0 stylesheet to an XML document")
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
plendrow applies an XSLT 1.0 stylesheet to an XML document and writes the
result, usually an HTML page, to a file:
  plendrow doc.xml style.xsl out.html
A failed run writes no output file and prints one report line,
path(line):reason, naming the document at fault.

The work is done by the worker program zemblat, installed beside plendrow,
with libxml2 and libxslt, and libexslt for stylesheets that use EXSLT.]])
  set(CPACK_DEBIAN_PACKAGE_SECTION text)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # A package built from the project's own sources: a native version, the
  # plain PROJECT_VERSION, so plendrow_<version>_<arch>.deb.
  set(CPACK_DEBIAN_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # The dependencies are computed from the programs by dpkg-shlibdeps:
  # the worker's libraries (a statically linked front end needs none).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The one it cannot see: the worker opens libexslt.so.0 with dlopen when a
  # stylesheet declares an EXSLT namespace (worker/libxslt/exslt_loading.cc),
  # so the package that ships that library is added by
  # hand, with the version its shlibs file asks for. Which package that is
  # comes from dpkg: on Debian 12 it is libxslt1.1 (there is no libexslt0).
  set(exslt_soname ${PLENDROW_EXSLT_LIBRARY})
  set(exslt_shlibs_key "libexslt 0")  # the soname as shlibs files write it
  find_library(PLENDROW_EXSLT_RUNTIME NAMES ${exslt_soname})
  find_program(PLENDROW_DPKG_QUERY dpkg-query)
  find_program(PLENDROW_DPKG_SHLIBDEPS dpkg-shlibdeps)
  set(exslt_dependency "")
  if(PLENDROW_EXSLT_RUNTIME AND PLENDROW_DPKG_QUERY)
    get_filename_component(exslt_real "${PLENDROW_EXSLT_RUNTIME}" REALPATH)
    foreach(path IN ITEMS "${PLENDROW_EXSLT_RUNTIME}" "${exslt_real}")
      execute_process(COMMAND ${PLENDROW_DPKG_QUERY} -S "${path}"
        OUTPUT_VARIABLE owner RESULT_VARIABLE failed ERROR_QUIET)
      if(NOT failed AND owner MATCHES "^([^:,\n]+)(:[^:,\n]+)?: ")
        set(exslt_package "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
        set(exslt_dependency "${CMAKE_MATCH_1}")
        break()
      endif()
    endforeach()
    if(exslt_dependency)
      execute_process(COMMAND ${PLENDROW_DPKG_QUERY} --control-show "${exslt_package}" shlibs
        OUTPUT_VARIABLE shlibs ERROR_QUIET)
      if("\n${shlibs}" MATCHES "\n${exslt_shlibs_key} ([^\n]+)")
        set(exslt_dependency "${CMAKE_MATCH_1}")
      endif()
    endif()
  endif()
  if(exslt_dependency)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${exslt_dependency}")
  elseif(PLENDROW_DPKG_SHLIBDEPS)
    message(WARNING "No installed package found that ships ${exslt_soname}: "
      "the .deb will not depend on it, and stylesheets using EXSLT will fail where it is missing.")
  endif()
  # Only the .deb carries the changelog, the gzipped man page and the lintian
  # override; the script makes them in its staged tree. It runs from 3.19 on.
  set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/deb-staging.cmake")
  # The script overrides lintian's error on a statically linked program only
  # where the front end is linked statically (cmake/linux.cmake).
  if("-static" IN_LIST PLENDROW_FRONT_END_LINK_OPTIONS)
    set(CPACK_PLENDROW_STATIC_FRONT_END ON)
  endif()
  # `cpack` alone makes the .deb too where the Debian tools are.
  if(PLENDROW_DPKG_SHLIBDEPS AND CMAKE_VERSION VERSION_GREATER_EQUAL 3.19)
    list(APPEND CPACK_GENERATOR DEB)
  endif()
endif()
include(CPack)
