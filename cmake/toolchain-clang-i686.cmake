# The product's sources built by clang for 32-bit Windows: a check, not the product.
set(VARDEL_CLANG_TARGET i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/clang-mingw.cmake)
