# The installation configuration is the farmer's once laid out: never overwrite it.
if(NOT EXISTS "${TARGET}")
  configure_file("${SOURCE}" "${TARGET}" COPYONLY)
endif()
