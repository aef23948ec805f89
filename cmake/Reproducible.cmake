# Release builds (debian/rules, scripts/build-windows.sh) turn this on, so the
# same commit built in another folder gives the same bytes: the source and
# build folders are mapped out of __FILE__ and the debug information, and
# static libraries hold no member times, owners or modes whatever ar's
# default. Everyday builds keep absolute paths, which the debugger needs to
# find the sources from anywhere. The time stamps come from
# SOURCE_DATE_EPOCH, which the release scripts set (scripts/source-date.sh).
option(ZELBO_REPRODUCIBLE "Leave the build's folders out of the binaries (release builds)" OFF)
if(ZELBO_REPRODUCIBLE)
  # GCC tries the last map first: build-tree files become build/..., the
  # sources ./...
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
  foreach(lang C CXX)
    set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${lang}_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
  endforeach()
endif()
