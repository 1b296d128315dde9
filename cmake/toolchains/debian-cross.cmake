# Shared by the toolchain files beside it: Debian's cross compiler for
# CROSS_TRIPLET with its C and C++ runtimes in /usr/<triplet>, and the
# target's development packages unpacked into CROSS_SYSROOT (.ci/cross
# makes it), searched for libraries and packages only, never for programs.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLET} ${CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CROSS_SYSROOT)

# The Debian package is the target's.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${CROSS_DEBIAN_ARCH})

# Under user-mode emulation the target's dynamic programs (the test
# programs) find their loader and libraries in /usr/<triplet>; qemu's -0
# gives a program the name by which a test started it.
if(CROSS_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CROSS_QEMU} -L /usr/${CROSS_TRIPLET})
  set(EMULATOR_NAME_OPTION -0)
endif()
