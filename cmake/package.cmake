# The files with which another project builds against the installed zel_dll:
# a CMake package (find_package(zel CONFIG), target zel::zel_dll) and a
# pkg-config file (zel.pc). Both locate the install by their own position, so
# a prefix can be moved as a whole. Included from the top-level CMakeLists.txt
# after zel_dll and its install rules.
include(CMakePackageConfigHelpers)

set(ZEL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/zel)
install(EXPORT zelTargets NAMESPACE zel:: DESTINATION ${ZEL_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/zelConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/package/zelConfig.cmake
                              INSTALL_DESTINATION ${ZEL_CMAKE_DIR})
# The soname (0) is kept across 0.x, so any 0.x answers a request for 0.y.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/zelConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/zelConfig.cmake ${PROJECT_BINARY_DIR}/package/zelConfigVersion.cmake
        DESTINATION ${ZEL_CMAKE_DIR})

# zel.pc: its prefix is found from the folder the file lies in (pkg-config's
# pcfiledir), as far as the install folders are relative to the prefix.
set(ZEL_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${ZEL_PC_DIR}")
  set(ZEL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  file(RELATIVE_PATH ZEL_PC_UP "/prefix/${ZEL_PC_DIR}" "/prefix")
  string(REGEX REPLACE "/$" "" ZEL_PC_UP "${ZEL_PC_UP}")
  set(ZEL_PC_PREFIX "\${pcfiledir}/${ZEL_PC_UP}")
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(ZEL_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(ZEL_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
# CImg's folder, unless the compiler searches it anyway.
set(ZEL_PC_CIMG_CFLAGS "")
if(NOT CIMG_INCLUDE_DIR IN_LIST CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  set(ZEL_PC_CIMG_CFLAGS " -I${CIMG_INCLUDE_DIR}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/zel.pc.in ${PROJECT_BINARY_DIR}/package/zel.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/zel.pc DESTINATION ${ZEL_PC_DIR})
