# Debian i386, run natively on an x86-64 kernel. The dynamic programs (the
# test programs) name the loader and libraries of Debian's cross packages,
# so the host needs no 32-bit runtime of its own.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CROSS_TRIPLET i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-Wl,--dynamic-linker=/usr/${CROSS_TRIPLET}/lib/ld-linux.so.2 -Wl,-rpath,/usr/${CROSS_TRIPLET}/lib")
