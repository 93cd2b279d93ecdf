# `cmake --install` puts the shared library, its public headers (by their path below the source
# root, as programs include them) and a package configuration in place, so another project says
#   find_package(LXReport) and target_link_libraries(app PRIVATE LXReport::lxreport).
include(CMakePackageConfigHelpers)

set(LXR_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/LXReport)

install(TARGETS lxreport EXPORT LXReportTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS lxreport_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The headers of each layer are public except these: the workings of readers, writers (the
# records' order and coordinates, deflating), the PDF fonts, the metafile enumerator, the checked
# file save, SQL scanning, the statement watches and the table printers' column geometry; the
# engine's helper functions and one export run; and the windows and widgets a program reaches
# through a function or a seam instead (the preview window and its controls behind the components'
# Preview, the progress and parameter dialogs behind the run's progress sink and parameter asker,
# the print setup dialog and the about box behind the components, the designer's windowless host,
# settings store and owner-drawn lists, the dialog service's recording double for this project's
# tests). No installed header includes them and their classes and functions are not exported; what
# an installed header declares is. tests/install compiles every installed header on its own, so a
# public header that includes an internal one fails there.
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
  engine/ui/about_box.h engine/ui/parameter_dialog.h engine/ui/preview_controls.h
  engine/ui/preview_window.h engine/ui/print_setup_dialog.h engine/ui/progress_dialog.h
  engine/ui/widget_utils.h
  export/export_records.h export/pdf_font_subset.h export/pdf_fonts.h export/record_pictures.h
  autoprint/column_layout.h autoprint/grid_probe.h autoprint/print_grid_csv.h)
foreach(layer platform engine export autoprint designer)
  file(GLOB_RECURSE headers RELATIVE ${PROJECT_SOURCE_DIR} CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${layer}/*.h)
  list(REMOVE_ITEM headers ${LXR_INTERNAL_HEADERS})
  if(layer STREQUAL "designer")
    # Of the designer only its public face (designer/CMakeLists.txt).
    set(headers ${LXR_DESIGNER_PUBLIC_HEADERS})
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
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/LXReportConfig.cmake
  ${PROJECT_BINARY_DIR}/LXReportConfigVersion.cmake DESTINATION ${LXR_CONFIG_DIR})

# The Qt Designer plugin goes to the designer/ folder of Qt's plugin folder, taken relative to
# the install prefix: with the prefix Qt itself has (/usr) Qt Designer finds it at once; with
# another prefix, QT_PLUGIN_PATH=<prefix>/${QT6_INSTALL_PLUGINS} points Qt Designer to it.
if(TARGET lxr_designer_plugin)
  set(LXR_DESIGNER_PLUGIN_INSTALL_DIR ${QT6_INSTALL_PLUGINS}/designer CACHE PATH
    "Where cmake --install puts the Qt Designer plugin (relative to the install prefix)")
  install(TARGETS lxr_designer_plugin LIBRARY DESTINATION ${LXR_DESIGNER_PLUGIN_INSTALL_DIR})
endif()
