# Every configure of this project in a script goes through a preset of
# CMakePresets.json, so the build's flags are written once. Only
# scripts/windows-deps.sh configures other projects (Qt, Google Benchmark)
# and may spell flags. SOURCE: the tree to check.
file(GLOB_RECURSE scripts LIST_DIRECTORIES false RELATIVE ${SOURCE}
     ${SOURCE}/scripts/*.sh ${SOURCE}/bench/*.sh ${SOURCE}/tests/*.sh ${SOURCE}/.ci/*)
set(failures "")
foreach(script IN LISTS scripts)
  if(script STREQUAL "scripts/windows-deps.sh" OR script MATCHES "^tests/resources/bad-")
    continue()
  endif()
  file(STRINGS ${SOURCE}/${script} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*([A-Za-z_]+=[^ \t]*[ \t]+)*cmake[ \t]" AND line MATCHES "[ \t]-[SB][ \t]"
       AND NOT line MATCHES "--build" AND NOT line MATCHES "--preset")
      string(APPEND failures "${script}:${number}: configures without a preset: ${line}\n")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
