# Cross build of the engine to WebAssembly with Debian's clang and wasm-ld,
# for the web viewer: no C library, no exceptions, no run-time type
# information (web/ supplies the memory functions).
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET wasm32)
set(CMAKE_CXX_COMPILER_TARGET wasm32)
# wasm-ld takes archives with an index of WebAssembly symbols, which only
# LLVM's archiver writes.
set(CMAKE_AR llvm-ar)
set(CMAKE_RANLIB llvm-ranlib)
# Nothing links without the product's own entry points: the compiler checks
# build a static library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_C_FLAGS_INIT "-O2 -ffreestanding -fvisibility=hidden")
set(CMAKE_CXX_FLAGS_INIT "-O2 -ffreestanding -fno-exceptions -fno-rtti -fvisibility=hidden")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib")
