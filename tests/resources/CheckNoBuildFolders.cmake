# A Windows executable, stripped as a release strips it, names no folder of
# the machine that built it: not the source or build tree, not the caches
# of the static libraries (OpenSSL's configured folders once were the
# cache's). Such a name differs from builder to builder, so the release
# would not build the same twice, and on Windows it names a folder any user
# may create. OBJCOPY, EXE, FOLDERS (a list), WORK (a scratch folder).
get_filename_component(name ${EXE} NAME)
set(stripped ${WORK}/${name}.stripped)
execute_process(COMMAND ${OBJCOPY} --strip-all ${EXE} ${stripped} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJCOPY} --strip-all ${EXE} failed")
endif()
file(STRINGS ${stripped} texts)
file(REMOVE ${stripped})
set(failures "")
foreach(folder IN LISTS FOLDERS)
  foreach(text IN LISTS texts)
    string(FIND "${text}" "${folder}" at)
    if(at GREATER -1)
      string(SUBSTRING "${text}" ${at} 160 named)
      string(APPEND failures "names ${folder}: ${named}\n")
      break()
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${EXE}:\n${failures}")
endif()
