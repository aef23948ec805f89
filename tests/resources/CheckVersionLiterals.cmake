# The version is written once, in CMakeLists.txt; everything else is generated
# from it. debian/changelog must carry it too, so it is checked to match.
# SOURCE, FILE_VERSION, PRODUCT_VERSION, SHORT_VERSION.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE} ${SOURCE}/*)
set(needles "${FILE_VERSION}" "${PRODUCT_VERSION}" "version ${SHORT_VERSION}"
            "バージョン ${SHORT_VERSION}")
set(failures "")
foreach(file IN LISTS files)
  if(file MATCHES "^(\\.git/|build[^/]*/|debian/\\.debhelper/|debian/zelbo/|obj-)"
     OR file MATCHES "\\.(png|jpg|xpm|ico)$"
     OR file STREQUAL "CMakeLists.txt" OR file STREQUAL "debian/changelog")
    continue()
  endif()
  file(READ ${SOURCE}/${file} text)
  foreach(needle IN LISTS needles)
    string(FIND "${text}" "${needle}" at)
    if(at GREATER -1)
      string(APPEND failures "${file} spells the version: ${needle}\n")
    endif()
  endforeach()
endforeach()

if(EXISTS ${SOURCE}/debian/changelog)
  file(STRINGS ${SOURCE}/debian/changelog first LIMIT_COUNT 1)
  if(NOT first MATCHES "^zelbo \\(${FILE_VERSION}-[0-9]+\\) ")
    string(APPEND failures "debian/changelog's latest entry is not ${FILE_VERSION}: ${first}\n")
  endif()
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
