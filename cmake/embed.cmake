# lxr_embed_files(<target> <symbol> <files...>)
# Turns data files into a generated C++ source holding one byte array per file, so resources
# are part of the binary and nothing is read from disk at run time.
function(lxr_embed_files target symbol)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DSYMBOL=${symbol} "-DFILES=${ARGN}"
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_run.cmake
    DEPENDS ${ARGN} ${PROJECT_SOURCE_DIR}/cmake/embed_run.cmake
    COMMENT "Embedding ${symbol}"
    # Without VERBATIM the ';' of a list with several files reaches the shell unquoted.
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
  # Generated code: its warnings are no reason to stop a build that treats ours as errors.
  set_source_files_properties("${out}" PROPERTIES COMPILE_OPTIONS -Wno-error)
endfunction()
