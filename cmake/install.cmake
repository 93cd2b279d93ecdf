# `cmake --install` puts the shared library, the lxreport program, the Qt Designer plugin, the
# public headers (by their path below the source root, as programs include them), a package
# configuration, a pkg-config file and the developer's guide in place, so another project says
#   find_package(LXReport) and target_link_libraries(app PRIVATE LXReport::lxreport)
# or `pkg-config --cflags --libs lxreport`. The program and the plugin link the shared library,
# found beside them by a run path relative to their own folder, so the prefix can move.
include(CMakePackageConfigHelpers)

set(LXR_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/LXReport)

# The run path from an installed folder (relative to the prefix) to the library's.
function(lxr_library_run_path folder out)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${folder}")
    set(${out} ${CMAKE_INSTALL_FULL_LIBDIR} PARENT_SCOPE)
    return()
  endif()
  cmake_path(RELATIVE_PATH CMAKE_INSTALL_LIBDIR BASE_DIRECTORY ${folder} OUTPUT_VARIABLE relative)
  set(${out} "$ORIGIN/${relative}" PARENT_SCOPE)
endfunction()

install(TARGETS lxreport EXPORT LXReportTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
lxr_library_run_path(${CMAKE_INSTALL_BINDIR} lxr_tool_run_path)
set_target_properties(lxreport_tool PROPERTIES INSTALL_RPATH "${lxr_tool_run_path}")
install(TARGETS lxreport_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(LXR_INTERNAL_HEADERS
  platform/core/date_parse.h platform/core/deflate.h platform/core/embedded.h
  platform/core/file_errors.h platform/core/file_save_device.h platform/core/sysutils_detail.h
  platform/data/sql_column_reader.h platform/data/sql_scan.h platform/data/sql_session.h
  platform/data/sql_statement_watch.h platform/data/sql_values.h platform/data/sqlite_reader.h
  platform/data/sqlite_value.h
  platform/graphics/code_pages.h platform/graphics/emf_builders.h platform/graphics/emf_enumerator.h
  platform/graphics/font_file.h platform/graphics/image_part.h platform/graphics/tiff_writer.h
  platform/graphics/wmf_converter.h
  platform/richtext/rtf_reader.h
  platform/ui/dialog_recorder.h platform/ui/owner_draw_delegate.h platform/ui/settings_store.h
  platform/ui/windowless_host.h
  engine/export_run.h engine/utils.h
  engine/ui/about_box.h engine/ui/parameter_dialog.h engine/ui/preview_window.h engine/ui/print_setup_dialog.h engine/ui/progress_dialog.h
  engine/ui/widget_utils.h
  export/export_records.h export/pdf_font_subset.h export/pdf_fonts.h export/record_pictures.h
  autoprint/column_layout.h autoprint/grid_probe.h autoprint/print_grid_csv.h)
foreach(layer platform engine export autoprint designer designer_plugin)
  file(GLOB_RECURSE headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${layer}/*.h)
  list(REMOVE_ITEM headers ${LXR_INTERNAL_HEADERS})
  if(layer STREQUAL "designer")
    # Of the designer only its public face (designer/CMakeLists.txt).
    set(headers ${LXR_DESIGNER_PUBLIC_HEADERS})
  elseif(layer STREQUAL "designer_plugin")
    # The widgets a form holds, which the code uic makes includes; the plugin's workings stay.
    set(headers designer_plugin/design_widgets.h designer_plugin/component_host.h)
  endif()
  foreach(header IN LISTS headers)
    cmake_path(GET header PARENT_PATH folder)
    install(FILES ${PROJECT_SOURCE_DIR}/${header}
      DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lxreport/${folder})
  endforeach()
endforeach()

install(EXPORT LXReportTargets NAMESPACE LXReport:: DESTINATION ${LXR_CONFIG_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/LXReportConfig.cmake.in
  ${PROJECT_BINARY_DIR}/LXReportConfig.cmake INSTALL_DESTINATION ${LXR_CONFIG_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/LXReportConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/LXReportConfig.cmake
  ${PROJECT_BINARY_DIR}/LXReportConfigVersion.cmake DESTINATION ${LXR_CONFIG_DIR})

# The pkg-config file finds the prefix from its own folder (${pcfiledir}), so it stays right
# whatever prefix `cmake --install --prefix` is given.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_INCLUDEDIR}")
  set(LXR_PC_PREFIX ${CMAKE_INSTALL_PREFIX})
  set(LXR_PC_LIBDIR ${CMAKE_INSTALL_FULL_LIBDIR})
  set(LXR_PC_INCLUDEDIR ${CMAKE_INSTALL_FULL_INCLUDEDIR})
else()
  cmake_path(RELATIVE_PATH CMAKE_INSTALL_PREFIX BASE_DIRECTORY
    ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig OUTPUT_VARIABLE up)
  string(REGEX REPLACE "/$" "" up "${up}")
  set(LXR_PC_PREFIX "\${pcfiledir}/${up}")
  set(LXR_PC_LIBDIR "\${prefix}/${CMAKE_INSTALL_LIBDIR}")
  set(LXR_PC_INCLUDEDIR "\${prefix}/${CMAKE_INSTALL_INCLUDEDIR}")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/lxreport.pc.in ${PROJECT_BINARY_DIR}/lxreport.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/lxreport.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The developer's guide and the example project beside it.
install(FILES ${PROJECT_SOURCE_DIR}/docs/developers_guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/report_in_code
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The Qt Designer plugin goes to the designer/ folder of Qt's plugin folder, taken relative to
# the install prefix: with the prefix Qt itself has (/usr) Qt Designer finds it at once; with
# another prefix, QT_PLUGIN_PATH=<prefix>/${QT6_INSTALL_PLUGINS} points Qt Designer to it.
set(lxr_installed_binaries ${CMAKE_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:lxreport>
  ${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:lxreport_tool>)
if(TARGET lxr_designer_plugin)
  set(LXR_DESIGNER_PLUGIN_INSTALL_DIR ${QT6_INSTALL_PLUGINS}/designer CACHE PATH
    "Where cmake --install puts the Qt Designer plugin (relative to the install prefix)")
  lxr_library_run_path(${LXR_DESIGNER_PLUGIN_INSTALL_DIR} lxr_plugin_run_path)
  set_target_properties(lxr_designer_plugin PROPERTIES INSTALL_RPATH "${lxr_plugin_run_path}")
  install(TARGETS lxr_designer_plugin LIBRARY DESTINATION ${LXR_DESIGNER_PLUGIN_INSTALL_DIR})
  list(APPEND lxr_installed_binaries
    ${LXR_DESIGNER_PLUGIN_INSTALL_DIR}/$<TARGET_FILE_NAME:lxr_designer_plugin>)
endif()

# The installed library, program and plugin carry no debug information: it goes to a file of
# its own, found by the binary's build ID (<prefix>/lib/debug/.build-id/xx/rest.debug, where
# gdb looks with the debug folder set to <prefix>/lib/debug) or, without a build ID, beside it
# as NAME.debug; the binary keeps its symbol table and a link to that file.
option(LXR_INSTALL_SPLIT_DEBUG "Install the debug information apart from the binaries" ON)
if(LXR_INSTALL_SPLIT_DEBUG AND CMAKE_OBJCOPY AND CMAKE_READELF)
  install(CODE "
    set(LXR_OBJCOPY \"${CMAKE_OBJCOPY}\")
    set(LXR_READELF \"${CMAKE_READELF}\")
    set(LXR_SPLIT_FILES \"${lxr_installed_binaries}\")
    include(\"${PROJECT_SOURCE_DIR}/cmake/split_debug.cmake\")")
endif()
