# Copies SRC to DST unless DST exists: a user's edited file is never overwritten by a build.
if(EXISTS "${SRC}" AND NOT EXISTS "${DST}")
  file(COPY_FILE "${SRC}" "${DST}")
endif()
