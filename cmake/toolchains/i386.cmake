# Debian i386, run natively on an x86-64 kernel with the host's 32-bit C and
# C++ runtimes (packages libc6-i386 and lib32stdc++6).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CROSS_TRIPLET i686-linux-gnu)
set(CROSS_DEBIAN_ARCH i386)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
