# Windows builds (see scripts/build-windows.sh): self-contained programs, with the two compiled
# Boost libraries built from their headers, which serve every target as they are.
set(KALVOR_BOOST_INCLUDE_DIR "" CACHE PATH "Folder that holds boost/")
if(NOT EXISTS ${KALVOR_BOOST_INCLUDE_DIR}/boost/version.hpp)
  message(FATAL_ERROR "KALVOR_BOOST_INCLUDE_DIR must name a folder with boost/version.hpp")
endif()

add_link_options(-static)
# Windows 10 and later. The C runtime's localtime_r and gmtime_r are declared only on request.
add_compile_definitions(_WIN32_WINNT=0x0A00 WIN32_LEAN_AND_MEAN NOMINMAX BOOST_ALL_NO_LIB
  _POSIX_THREAD_SAFE_FUNCTIONS)

add_library(kalvor_boost_headers INTERFACE)
target_include_directories(kalvor_boost_headers SYSTEM INTERFACE ${KALVOR_BOOST_INCLUDE_DIR})
# The socket libraries Asio needs.
target_link_libraries(kalvor_boost_headers INTERFACE ws2_32 mswsock)
add_library(Boost::headers ALIAS kalvor_boost_headers)

foreach(library json url)
  add_library(kalvor_boost_${library} STATIC ${CMAKE_CURRENT_LIST_DIR}/windows/boost_${library}.cpp)
  target_link_libraries(kalvor_boost_${library} PUBLIC kalvor_boost_headers)
  add_library(Boost::${library} ALIAS kalvor_boost_${library})
endforeach()

set(OPENSSL_USE_STATIC_LIBS TRUE)
