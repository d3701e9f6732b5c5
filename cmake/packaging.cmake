# `cpack` in a build tree packages what `cmake --install` installs: for
# Windows a ZIP of the programs and the README for Windows users, for POSIX a
# tarball of the programs and the man page.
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
endif()
include(CPack)
