# `cmake --install` puts the shared library, its headers (by their path below the source root,
# as programs include them) and a package configuration in place, so another project says
#   find_package(LXReport) and target_link_libraries(app PRIVATE LXReport::lxreport).
include(CMakePackageConfigHelpers)

set(LXR_CONFIG_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/LXReport)

install(TARGETS lxreport EXPORT LXReportTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS lxreport_tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(layer platform engine export autoprint designer)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${layer}/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/lxreport/${layer}
    FILES_MATCHING PATTERN "*.h")
endforeach()

install(EXPORT LXReportTargets NAMESPACE LXReport:: DESTINATION ${LXR_CONFIG_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/LXReportConfig.cmake.in
  ${PROJECT_BINARY_DIR}/LXReportConfig.cmake INSTALL_DESTINATION ${LXR_CONFIG_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/LXReportConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/LXReportConfig.cmake
  ${PROJECT_BINARY_DIR}/LXReportConfigVersion.cmake DESTINATION ${LXR_CONFIG_DIR})
