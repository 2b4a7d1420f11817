# Each module of the library is one folder under src/. Its sources are picked
# up by glob so that adding a file to a module needs no build edit.
function(quorl_module_sources out_var)
  set(all)
  foreach(module IN LISTS ARGN)
    file(GLOB module_sources CONFIGURE_DEPENDS
         "${PROJECT_SOURCE_DIR}/src/${module}/*.cpp")
    list(APPEND all ${module_sources})
  endforeach()
  set(${out_var} ${all} PARENT_SCOPE)
endfunction()

# Reads the export table and writes the linker version script that makes the
# table's named entries (and the ordinal lookup) the only visible symbols.
function(quorl_write_version_script table out_file)
  file(STRINGS "${table}" lines REGEX "^QUORL_EXPORT\\(")
  set(body "{\n  global:\n    QuorlGetProcByOrdinal;\n")
  foreach(line IN LISTS lines)
    if(line MATCHES "^QUORL_EXPORT\\( *([0-9]+) *, *([A-Za-z_][A-Za-z0-9_]*) *\\)")
      string(APPEND body "    ${CMAKE_MATCH_2};\n")
    endif()
  endforeach()
  string(APPEND body "  local:\n    *;\n};\n")
  file(CONFIGURE OUTPUT "${out_file}" CONTENT "${body}")
endfunction()
