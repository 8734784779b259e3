# Every dependency comes from a Debian package (see scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(Boost REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(pugixml REQUIRED)
pkg_check_modules(HTSLIB REQUIRED IMPORTED_TARGET htslib)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)

find_path(ROBIN_MAP_INCLUDE_DIR tsl/robin_map.h REQUIRED)
add_library(tovra_robin_map INTERFACE)
target_include_directories(tovra_robin_map SYSTEM INTERFACE ${ROBIN_MAP_INCLUDE_DIR})

# spoa's own CMake package asks for modules Debian does not ship with it, so
# the library is found directly.
find_path(SPOA_INCLUDE_DIR spoa/spoa.hpp REQUIRED)
find_library(SPOA_LIBRARY spoa REQUIRED)
add_library(tovra_spoa INTERFACE)
target_include_directories(tovra_spoa SYSTEM INTERFACE ${SPOA_INCLUDE_DIR})
target_link_libraries(tovra_spoa INTERFACE ${SPOA_LIBRARY})

find_path(SSW_INCLUDE_DIR ssw_cpp.h REQUIRED)
find_library(SSW_LIBRARY ssw REQUIRED)
add_library(tovra_ssw INTERFACE)
target_include_directories(tovra_ssw SYSTEM INTERFACE ${SSW_INCLUDE_DIR})
target_link_libraries(tovra_ssw INTERFACE ${SSW_LIBRARY})

if(TOVRA_TESTS)
  find_package(GTest REQUIRED)
endif()
