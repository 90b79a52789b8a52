# Lays an empty file in the distribution directory for every distribution
# file that no build step has produced yet, so that the installer's check
# of the directory holds while pieces of the system are still to come.
#   cmake -DDIST=<dir> -P placeholders.cmake
set(names README.TXT XD.COM INSTALL.DAT)
foreach(n RANGE 1 22)
  list(APPEND names spinax.${n})
endforeach()
foreach(name IN LISTS names)
  if(NOT EXISTS ${DIST}/${name})
    file(WRITE ${DIST}/${name} "")
  endif()
endforeach()
