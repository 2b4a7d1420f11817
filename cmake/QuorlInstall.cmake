# Install rules: the two shared objects, the public headers and the CMake
# package that lets a host say
#   find_package(QuorlCommon)
#   target_link_libraries(host QuorlCommon::quorlcommon)
# (which brings the platform library and both libraries' headers with it).
include(CMakePackageConfigHelpers)

set(QUORL_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/QuorlCommon")

# The public headers: those of the exports and their records, found by
# following the quoted includes from the export headers (and from the
# string-table header, which every host needs before it loads the tables),
# so that each header a public one includes is public too; and the outdoor
# level's record, which a host reads from the act's levels. Paths are
# relative to src/.
function(quorl_public_headers out_var)
  set(pending ${ARGN})
  set(found)
  while(pending)
    list(POP_FRONT pending header)
    if(header IN_LIST found)
      continue()
    endif()
    list(APPEND found "${header}")
    set(path "${PROJECT_SOURCE_DIR}/src/${header}")
    set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${path}")
    file(STRINGS "${path}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]+\"([^\"]+)\"")
        if(EXISTS "${PROJECT_SOURCE_DIR}/src/${CMAKE_MATCH_1}")
          list(APPEND pending "${CMAKE_MATCH_1}")
        else()
          message(FATAL_ERROR "${header} includes ${CMAKE_MATCH_1}, which is not under src/")
        endif()
      endif()
    endforeach()
  endwhile()
  list(SORT found)
  set(${out_var} ${found} PARENT_SCOPE)
endfunction()

quorl_public_headers(quorl_public_header_list
  Exports/Exports.h Exports/ExportHeaders.h Platform/QuorlLang.h DRLG/DrlgOutdoor.h)
foreach(header IN LISTS quorl_public_header_list)
  get_filename_component(folder "${header}" DIRECTORY)
  install(FILES "${PROJECT_SOURCE_DIR}/src/${header}"
          DESTINATION "${QUORL_INSTALL_INCLUDEDIR}/${folder}")
endforeach()

# The library finds the platform library beside itself once installed.
set_target_properties(quorlcommon PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS quorlcommon quorlplatform EXPORT QuorlCommonTargets
        LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
install(EXPORT QuorlCommonTargets NAMESPACE QuorlCommon::
        DESTINATION "${QUORL_INSTALL_CMAKEDIR}")

set(config_file "${CMAKE_CURRENT_BINARY_DIR}/QuorlCommonConfig.cmake")
file(WRITE "${config_file}"
  "include(\"\${CMAKE_CURRENT_LIST_DIR}/QuorlCommonTargets.cmake\")\n")
install(FILES "${config_file}" DESTINATION "${QUORL_INSTALL_CMAKEDIR}")
