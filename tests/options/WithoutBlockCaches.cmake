# Builds the libraries with TARNWICK_BLOCK_CACHES off, every object taking its memory from the
# C++ runtime's allocator, and runs the platform and model tests against them (see
# tests/CMakeLists.txt): they must pass there as they do with the caches. Under the sanitizers
# of the ci build the address checker then sees every object's own memory come and go.
#   cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... -DCXX=... -DBUILD_TYPE=...
#         -DCXX_FLAGS=... -DEXE_LINKER_FLAGS=... -DSHARED_LINKER_FLAGS=... -DWARNINGS_AS_ERRORS=...
#         -DJOBS=... -P WithoutBlockCaches.cmake
cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/../Run.cmake")

# Only what the tests need: no benchmarks, examples or fuzzers.
run("${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}" -G "${GENERATOR}"
  "-DCMAKE_BUILD_TYPE=${BUILD_TYPE}"
  "-DCMAKE_CXX_COMPILER=${CXX}"
  "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${EXE_LINKER_FLAGS}"
  "-DCMAKE_SHARED_LINKER_FLAGS=${SHARED_LINKER_FLAGS}"
  "-DTARNWICK_WARNINGS_AS_ERRORS=${WARNINGS_AS_ERRORS}"
  -DTARNWICK_BLOCK_CACHES=OFF
  -DTARNWICK_BUILD_TESTS=ON
  -DTARNWICK_BUILD_BENCH=OFF
  -DTARNWICK_BUILD_EXAMPLES=OFF
  -DTARNWICK_BUILD_FUZZ=OFF)
if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  set(JOBS $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
endif()
run("${CMAKE_COMMAND}" --build "${BINARY_DIR}" --parallel ${JOBS}
  --target tarnwick_platform_tests tarnwick_model_tests)
foreach(suite platform model)
  run("${BINARY_DIR}/tests/tarnwick_${suite}_tests" --gtest_brief=1)
endforeach()
