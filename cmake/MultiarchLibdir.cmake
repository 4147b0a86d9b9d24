# Debian's multiarch folder below any prefix, where GNUInstallDirs gives it only
# below /usr: Debian's loader, pkg-config and CMake look there too, and the
# packages made from this build (Package.cmake) must have libraries there.
# Once per build folder, so that a LIBDIR chosen later stays; a build folder
# configured before this rule holds GNUInstallDirs' "lib", taken over too.
if(PROJECT_IS_TOP_LEVEL AND CMAKE_LIBRARY_ARCHITECTURE AND NOT CMAKE_CROSSCOMPILING
    AND EXISTS /etc/debian_version AND NOT IVREL_MULTIARCH_LIBDIR_SET)
  if(NOT DEFINED CACHE{CMAKE_INSTALL_LIBDIR})
    set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE} CACHE PATH "Object code libraries (LIBDIR)")
  elseif(CMAKE_INSTALL_LIBDIR STREQUAL "lib" AND DEFINED CACHE{_GNUInstallDirs_LAST_CMAKE_INSTALL_PREFIX}
      AND NOT _GNUInstallDirs_LAST_CMAKE_INSTALL_PREFIX MATCHES "^/usr/?$")
    set_property(CACHE CMAKE_INSTALL_LIBDIR PROPERTY VALUE lib/${CMAKE_LIBRARY_ARCHITECTURE})
    # Install.cmake's folders below LIBDIR follow it where they kept their defaults.
    foreach(folder IN ITEMS IVREL_INSTALL_CMAKEDIR IVREL_INSTALL_PKGCONFIGDIR)
      if(DEFINED CACHE{${folder}} AND ${folder} MATCHES "^lib/(cmake/ivrel|pkgconfig)$")
        set_property(CACHE ${folder} PROPERTY VALUE lib/${CMAKE_LIBRARY_ARCHITECTURE}/${CMAKE_MATCH_1})
      endif()
    endforeach()
  endif()
  set(IVREL_MULTIARCH_LIBDIR_SET TRUE CACHE INTERNAL "")
endif()
