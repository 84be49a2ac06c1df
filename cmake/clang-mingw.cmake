# Clang (and lld) for a mingw-w64 target, against the very headers and
# libraries that the gcc build uses: the mingw-w64 sysroot for the C side and
# gcc 12-posix's libstdc++ for C++. Included by cmake/toolchain-clang-*.cmake,
# which set VARDEL_CLANG_TARGET and CMAKE_SYSTEM_PROCESSOR first.
# This build is a second opinion on the code: its DLLs are not shipped.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${VARDEL_CLANG_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${VARDEL_CLANG_TARGET})
# Clang has no resource compiler of mingw's kind: the gcc build's windres.
set(CMAKE_RC_COMPILER ${VARDEL_CLANG_TARGET}-windres)
set(CMAKE_SYSROOT /usr/${VARDEL_CLANG_TARGET})

# Clang's mingw driver does not look for Debian's gcc folders: name
# libstdc++'s headers (in gcc's order) and gcc's library folder.
set(vardel_gcc_dir /usr/lib/gcc/${VARDEL_CLANG_TARGET}/12-posix)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
  ${vardel_gcc_dir}/include/c++
  ${vardel_gcc_dir}/include/c++/${VARDEL_CLANG_TARGET}
  ${vardel_gcc_dir}/include/c++/backward)
# gcc's posix thread model brings winpthreads in by itself (libstdc++ and
# libgcc_eh call it); clang must be told. The build links with -static, so it
# goes into the DLL. lld finds a library wherever it stands on the line.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -L${vardel_gcc_dir} -lpthread")
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/${VARDEL_CLANG_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
