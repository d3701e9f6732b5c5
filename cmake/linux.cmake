# What only Linux has. Every choice that depends on the system being Linux
# is made here, by CMAKE_SYSTEM_NAME; another POSIX system gets the portable
# form of each.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  set(PLENDROW_LINUX ON)
else()
  set(PLENDROW_LINUX OFF)
endif()

# The portable forms are built on Linux too when asked, so that the tests run
# over them where they would otherwise never be built; the tests that need
# Linux itself (namespaces, /proc) still run.
option(PLENDROW_PORTABLE_POSIX "Build the portable POSIX forms of what only Linux has, even on Linux" OFF)
# Each piece has a Linux form in platform/linux and a portable one in
# platform/posix.
if(PLENDROW_LINUX AND NOT PLENDROW_PORTABLE_POSIX)
  # The running program's file from /proc/self/exe, nameless output files
  # (O_TMPFILE), directories opened for lookups alone (O_PATH), the
  # parent-death signal, and paths that the kernel keeps beneath a directory
  # (openat2 with RESOLVE_BENEATH).
  set(PLENDROW_LINUX_FORMS ON)
  set(form linux)
else()
  set(PLENDROW_LINUX_FORMS OFF)
  set(form posix)
endif()
set(PLENDROW_POSIX_SYSTEM_SOURCES)
foreach(piece anonymous_file executable_path lookup_directory open_beneath process_lifetime)
  list(APPEND PLENDROW_POSIX_SYSTEM_SOURCES ${PROJECT_SOURCE_DIR}/platform/${form}/${piece}-${form}.cc)
endforeach()

if(PLENDROW_LINUX)
  # The name under which the runtime package installs the EXSLT library.
  set(PLENDROW_EXSLT_LIBRARY "libexslt.so.0")
  # The front end links statically, so that it starts without the dynamic
  # loader: its start-up is paid on every run on top of the worker's. glibc
  # allows that; the sanitizers need it dynamic.
  if(NOT PLENDROW_SANITIZE AND NOT PLENDROW_FUZZ)
    set(PLENDROW_FRONT_END_LINK_OPTIONS -static)
  endif()
else()
  set(PLENDROW_EXSLT_LIBRARY "${CMAKE_SHARED_LIBRARY_PREFIX}exslt${CMAKE_SHARED_LIBRARY_SUFFIX}")
  set(PLENDROW_FRONT_END_LINK_OPTIONS)
endif()
