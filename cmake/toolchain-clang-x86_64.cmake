# The product's sources built by clang for 64-bit Windows: a check, not the product.
set(VARDEL_CLANG_TARGET x86_64-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/clang-mingw.cmake)
