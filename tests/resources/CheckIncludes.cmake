# Fails when a project #include crosses the layers the wrong way, or when an
# operating system's own header appears outside its backend, or outside the
# posix/ and win32/ folders of the tests split by system.
# Usage: cmake -DSOURCE=<tree> -P CheckIncludes.cmake
cmake_minimum_required(VERSION 3.25)

# Which layers each layer may include besides itself; version/ is generated.
set(allowed_platform "")
set(allowed_engine platform)
set(allowed_textmodel engine)
set(allowed_delivery engine platform)
set(allowed_cli engine delivery platform version)
set(allowed_ui engine textmodel delivery platform version)
set(layers platform engine textmodel delivery cli ui)

# Headers of POSIX and Linux (and their libraries), and of Windows.
set(posix_headers
  "^(unistd|fcntl|poll|signal|pthread|dirent|dlfcn|termios|pwd|grp|sched|iconv|spawn|syslog|utime|mqueue|semaphore|libgen|strings|pty|err|execinfo|mntent|wordexp|glob|fnmatch|aio|netdb|ifaddrs|langinfo|nl_types|ucontext)\\.h$"
  "^(sys|linux|asm|acl|attr|netinet|arpa|net|bits)/")
set(win32_headers
  "^(windows|winbase|winnt|winerror|winuser|wincon|winioctl|io|direct|process|conio|bcrypt|ntstatus|shlobj|shellapi|shlwapi|objbase|combaseapi|winsock2|ws2tcpip|accctrl|aclapi|sddl|tlhelp32|psapi|versionhelpers)\\.h$")

if(NOT SOURCE)
  message(FATAL_ERROR "CheckIncludes.cmake: pass -DSOURCE=<source tree>")
endif()

set(violations "")

# A system's own header may appear only in home's posix/ or win32/ folder.
function(check_system_header file header home)
  set(own "")
  if(file MATCHES "^${home}/posix/")
    set(own posix)
  elseif(file MATCHES "^${home}/win32/")
    set(own win32)
  endif()
  foreach(system IN ITEMS posix win32)
    if(NOT own STREQUAL system)
      foreach(pattern IN LISTS ${system}_headers)
        if(header MATCHES "${pattern}")
          list(APPEND violations "${file}: <${header}> belongs in ${home}/${system}/")
        endif()
      endforeach()
    endif()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

foreach(layer IN LISTS layers)
  file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/${layer}/*.h ${SOURCE}/${layer}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${SOURCE}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"].*" "\\1;\\2" parts "${line}")
      list(GET parts 0 quote)
      list(GET parts 1 header)
      if(quote STREQUAL "\"")
        string(REGEX MATCH "^[^/]+" target "${header}")
        if(NOT target STREQUAL layer AND NOT target IN_LIST allowed_${layer})
          list(APPEND violations "${file}: ${layer}/ may not include ${header}")
        endif()
      else()
        check_system_header(${file} ${header} platform)
      endif()
    endforeach()
  endforeach()
endforeach()

# The test areas whose system-bound files live apart, in posix/ and win32/
# beside the portable ones that run on every system.
set(os_split_test_areas tests/cli tests/platform)
foreach(area IN LISTS os_split_test_areas)
  file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/${area}/*.h ${SOURCE}/${area}/*.cpp)
  foreach(file IN LISTS files)
    file(STRINGS ${SOURCE}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*<")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>.*" "\\1" header "${line}")
      check_system_header(${file} ${header} ${area})
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "Includes outside the layers' rules:\n  ${text}")
endif()
