# Finds LibreOffice's SDK (cppumaker, the UNO headers and libraries, the
# office's program folder). When all are there, QUILL_LIBREOFFICE_FOUND is
# set and the target uno_api_headers generates the C++ headers of the office
# API into the build folder.
set(QUILL_LIBREOFFICE_ROOT /usr/lib/libreoffice CACHE PATH "LibreOffice's installation folder")
find_program(LO_CPPUMAKER cppumaker PATHS ${QUILL_LIBREOFFICE_ROOT}/sdk/bin NO_DEFAULT_PATH)
find_path(LO_SDK_INCLUDE_DIR sal/config.h PATHS /usr/include/libreoffice ${QUILL_LIBREOFFICE_ROOT}/sdk/include)
find_path(LO_PROGRAM_DIR NAMES soffice.bin types.rdb PATHS ${QUILL_LIBREOFFICE_ROOT}/program NO_DEFAULT_PATH)
foreach(lib uno_cppuhelpergcc3 uno_cppu uno_sal)
  find_library(LO_LIB_${lib} ${lib} PATHS ${QUILL_LIBREOFFICE_ROOT}/sdk/lib NO_DEFAULT_PATH)
endforeach()

set(QUILL_LIBREOFFICE_FOUND OFF)
if(LO_CPPUMAKER AND LO_SDK_INCLUDE_DIR AND LO_PROGRAM_DIR
   AND EXISTS ${LO_PROGRAM_DIR}/types.rdb AND EXISTS ${LO_PROGRAM_DIR}/types/offapi.rdb
   AND LO_LIB_uno_cppuhelpergcc3 AND LO_LIB_uno_cppu AND LO_LIB_uno_sal)
  set(QUILL_LIBREOFFICE_FOUND ON)
  set(LO_GENERATED_DIR ${CMAKE_BINARY_DIR}/uno_api)
  set(LO_LIBRARIES ${LO_LIB_uno_cppuhelpergcc3} ${LO_LIB_uno_cppu} ${LO_LIB_uno_sal})
  # All the API's types: well under a second, and no list to keep.
  add_custom_command(
    OUTPUT ${LO_GENERATED_DIR}/stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${LO_GENERATED_DIR}/com
    COMMAND ${LO_CPPUMAKER} -Gc -O${LO_GENERATED_DIR} ${LO_PROGRAM_DIR}/types.rdb ${LO_PROGRAM_DIR}/types/offapi.rdb
    COMMAND ${CMAKE_COMMAND} -E touch ${LO_GENERATED_DIR}/stamp
    DEPENDS ${LO_PROGRAM_DIR}/types.rdb ${LO_PROGRAM_DIR}/types/offapi.rdb
    COMMENT "Generating the LibreOffice API headers")
  add_custom_target(uno_api_headers DEPENDS ${LO_GENERATED_DIR}/stamp)
  message(STATUS "LibreOffice SDK found: the LibreOffice back end is built (${LO_PROGRAM_DIR})")
else()
  message(STATUS "LibreOffice SDK not found: built without the LibreOffice back end (make deps installs it)")
endif()
