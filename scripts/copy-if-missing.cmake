# The installation configuration is the farmer's once laid out: never overwrite it.
# It holds the transfer password, so no other account may read it.
if(NOT EXISTS "${TARGET}")
  configure_file("${SOURCE}" "${TARGET}" COPYONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
endif()
