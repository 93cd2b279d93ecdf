# Installs the built library into a fresh prefix and uses it from outside, as a developer does:
# the program and the Qt Designer plugin link the installed shared library and carry no debug
# information; the consumer project (find_package(LXReport)) builds and runs, with a form drawn
# with the plugin's widgets compiled by uic; a program builds with pkg-config alone; the example
# project installed with the guide builds and writes its reports.
# Arguments: BUILD_DIR, CONSUMER_DIR, WORK_DIR, GENERATOR, LIBDIR, BINDIR, PLUGIN_DIR (relative to
# the prefix), VERSION, CXX, READELF, PKG_CONFIG.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(env ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen)

# Runs a command that must succeed; its output is left in `output`.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "Failed (${status}): ${ARGN}\n${out}")
  endif()
  message("${out}")
  set(output "${out}" PARENT_SCOPE)
endfunction()
function(expect text regex what)
  if(NOT text MATCHES "${regex}")
    message(FATAL_ERROR "${what}:\n${text}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# One library: the program and the plugin load the installed liblxreport.so.
string(REGEX MATCH "^[0-9]+" major "${VERSION}")
set(library ${prefix}/${LIBDIR}/liblxreport.so.${VERSION})
set(program ${prefix}/${BINDIR}/lxreport)
set(plugin ${prefix}/${PLUGIN_DIR}/liblxreport_designer.so)
file(SIZE ${library} library_size)
foreach(binary ${program} ${plugin})
  run(${READELF} --dynamic ${binary})
  expect("${output}" "\\(NEEDED\\)[^\n]*\\[liblxreport\\.so\\.${major}\\]"
    "${binary} does not link liblxreport.so.${major}")
  run(ldd ${binary})
  expect("${output}" "liblxreport\\.so\\.${major} => ${prefix}/[^\n]*liblxreport\\.so"
    "${binary} does not find the installed library")
  file(SIZE ${binary} size)
  message("${binary}: ${size} bytes, the library ${library_size}")
  math(EXPR limit "${library_size} / 10")
  if(size GREATER limit)
    message(FATAL_ERROR "${binary} (${size} bytes) carries a copy of the library")
  endif()
endforeach()

# The debug information lies apart, in the file the build ID names, and the binaries link to it.
foreach(binary ${library} ${program} ${plugin})
  run(${READELF} --section-headers --notes ${binary})
  expect("${output}" "\\.gnu_debuglink" "${binary} has no link to its debug information")
  if(output MATCHES "\\.debug_info")
    message(FATAL_ERROR "${binary} was installed with its debug information")
  endif()
  expect("${output}" "Build ID: [0-9a-f]+" "${binary} has no build ID")
  string(REGEX MATCH "Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)" _ "${output}")
  set(debug ${prefix}/lib/debug/.build-id/${CMAKE_MATCH_1}/${CMAKE_MATCH_2}.debug)
  run(${READELF} --section-headers ${debug})
  expect("${output}" "\\.debug_info" "${debug} holds no debug information")
endforeach()
run(${env} ${program} formats)
expect("${output}" "csv" "The installed program lists no formats")

# A CMake project: the consumer and the program built from a form drawn with the plugin's widgets.
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DLXR_PLUGIN_FILE=${plugin})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
file(READ ${WORK_DIR}/build/customers_form.ui form)
expect("${form}" "<header>designer_plugin/design_widgets.h</header>"
  "The form does not include the header the plugin names")
expect("${form}" "class=\"TLXReport\".*class=\"TLXRExportToCSV\"" "The form lacks the widgets")
run(${env} ${WORK_DIR}/build/consumer)
run(${env} ${WORK_DIR}/build/form_program)
expect("${output}" "csv=.*Ada.*Grace" "The form's report exported no records")

# pkg-config alone.
set(pkg ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/${LIBDIR}/pkgconfig ${PKG_CONFIG})
run(${pkg} --modversion lxreport)
expect("${output}" "^${VERSION}\n" "pkg-config gives another version")
run(${pkg} --cflags --libs lxreport)
separate_arguments(flags UNIX_COMMAND "${output}")
get_filename_component(here ${CMAKE_CURRENT_LIST_FILE} DIRECTORY)
run(${CXX} -std=c++20 ${here}/pkgconfig_program.cpp ${flags} -Wl,-rpath,${prefix}/${LIBDIR}
    -o ${WORK_DIR}/pkgconfig_program)
run(${env} ${WORK_DIR}/pkgconfig_program)

# The example project installed beside the developer's guide.
set(example ${prefix}/share/doc/lxreport/examples/report_in_code)
run(${CMAKE_COMMAND} -S ${example} -B ${WORK_DIR}/example -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/example)
file(MAKE_DIRECTORY ${WORK_DIR}/reports)
run(${env} ${WORK_DIR}/example/report_in_code ${WORK_DIR}/reports)
run(pdftotext -layout ${WORK_DIR}/reports/sales.pdf -)
expect("${output}" "Sales by region.*Region: North.*Tea.*Total North +150\\.5.*Region: South.*Grand total +372\\.75"
  "The example's report is not as built")
file(READ ${WORK_DIR}/reports/sales.csv csv)
expect("${csv}" "Coffee" "The example's CSV file lacks the records")
run(pdftotext -layout ${WORK_DIR}/reports/table.pdf -)
expect("${output}" "Region.*Product.*Amount.*Milk.*372\\.75" "The example's table is not as built")
