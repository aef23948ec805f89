# A built Windows executable is of the expected subsystem and imports only
# system DLLs: nothing of the C++ runtime, winpthread, Qt or OpenSSL has to
# lie beside it. OBJDUMP, EXE, SUBSYSTEM (2 GUI, 3 console).
execute_process(COMMAND ${OBJDUMP} -p ${EXE} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed")
endif()
set(failures "")
if(NOT headers MATCHES "\nSubsystem[ \t]+0*${SUBSYSTEM}[ \t]")
  string(REGEX MATCH "\nSubsystem[^\n]*" found "${headers}")
  string(APPEND failures "subsystem is not ${SUBSYSTEM}:${found}\n")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
  string(APPEND failures "no imports found\n")
endif()
foreach(line IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${line}")
  string(TOLOWER "${dll}" dll_lower)
  # The DLLs that mingw-w64, Qt and OpenSSL build: libstdc++-6, libgcc_s_seh-1,
  # libwinpthread-1, Qt6*.dll, libcrypto-3-x64 and the like.
  if(dll_lower MATCHES "^(lib|qt|icu|zlib|mingw)" OR dll_lower MATCHES "crypto|ssl")
    string(APPEND failures "imports ${dll}, which is no system DLL\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${EXE}:\n${failures}")
endif()
