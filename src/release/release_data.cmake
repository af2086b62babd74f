# Release data as a build input. With TARVO_RELEASE_DATA_DIR set, the build
# embeds the drive maker's files from that folder:
#   profile_store.bin    56814 bytes, the 42 flash profiles concatenated
#   handshake_masks.bin  4 bytes
#   access_code.txt      9 characters: eight upper-case letters and a digit
#   ntport.dll           65536 bytes, the port-access library of the direct port path
#   zntport.sys          6080 bytes, its kernel driver (NT line)
# Without it, release_data.cpp generates placeholders and reports it.
set(TARVO_RELEASE_DATA_DIR "" CACHE PATH "Folder with the release data files (empty: placeholders)")

set(_out ${CMAKE_BINARY_DIR}/generated/release/release_files.inc)
if(TARVO_RELEASE_DATA_DIR)
  set(_dir ${TARVO_RELEASE_DATA_DIR})
  set(_text "// Generated from ${_dir}\n#define TARVO_RELEASE_FILES 1\n")
  foreach(item "profile_store.bin;kProfileStoreFile;56814" "handshake_masks.bin;kHandshakeMaskFile;4"
               "ntport.dll;kPortLibraryFile;65536" "zntport.sys;kPortDriverFile;6080")
    list(GET item 0 file)
    list(GET item 1 name)
    list(GET item 2 size)
    if(NOT EXISTS ${_dir}/${file})
      message(FATAL_ERROR "TARVO_RELEASE_DATA_DIR: ${_dir}/${file} is missing")
    endif()
    file(SIZE ${_dir}/${file} actual)
    if(NOT actual EQUAL size)
      message(FATAL_ERROR "TARVO_RELEASE_DATA_DIR: ${file} has ${actual} bytes, not ${size}")
    endif()
    file(READ ${_dir}/${file} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
    string(REGEX REPLACE "((0x..,){32})" "\\1\n" hex "${hex}")
    string(APPEND _text "static const unsigned char ${name}[${size}] = {\n${hex}};\n")
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_dir}/${file})
  endforeach()
  if(NOT EXISTS ${_dir}/access_code.txt)
    message(FATAL_ERROR "TARVO_RELEASE_DATA_DIR: ${_dir}/access_code.txt is missing")
  endif()
  file(READ ${_dir}/access_code.txt code)
  string(STRIP "${code}" code)
  if(NOT code MATCHES "^[A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][A-Z][0-9]$")
    message(FATAL_ERROR "TARVO_RELEASE_DATA_DIR: access_code.txt must hold eight upper-case letters and a digit")
  endif()
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_dir}/access_code.txt)
  string(APPEND _text "static const char kAccessCodeFile[] = \"${code}\";\n")
else()
  set(_text "// No release data folder: placeholders.\n#define TARVO_RELEASE_FILES 0\n")
endif()
file(CONFIGURE OUTPUT ${_out} CONTENT "${_text}" @ONLY)
