# One bounded run of a fuzz target, as CTest makes it:
#   cmake -DFUZZER=<program> -DSEEDS=<seed dir> -DSCRATCH=<dir> -DRUNS=<n> -DSECONDS=<s>
#         [-DEXTRA=<one more libFuzzer flag>] -P bounded_run.cmake
# libFuzzer writes what it learns into the first corpus directory it is given, so that one is
# a scratch directory and the seeds come second, only read: the source tree is never written.
# A crash leaves its input under SCRATCH/artifacts and fails the test; the fuzzer's whole
# output is in SCRATCH/fuzz.log, of which only the closing figures (or the failure) are shown.
#
# Longer runs (scripts/fuzz.sh) set, in the environment:
#   MOXEL_FUZZ_SECONDS      instead of SECONDS, with no limit on the number of inputs
#   MOXEL_FUZZ_KEEP_CORPUS  1: the scratch corpus of earlier runs is kept and grown
foreach(required FUZZER SEEDS SCRATCH RUNS SECONDS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "bounded_run.cmake: ${required} is not set")
  endif()
endforeach()
if(DEFINED ENV{MOXEL_FUZZ_SECONDS})
  set(SECONDS "$ENV{MOXEL_FUZZ_SECONDS}")
  set(RUNS -1)
endif()

if(NOT "$ENV{MOXEL_FUZZ_KEEP_CORPUS}" STREQUAL "1")
  file(REMOVE_RECURSE "${SCRATCH}/corpus")
endif()
file(REMOVE_RECURSE "${SCRATCH}/artifacts")
file(MAKE_DIRECTORY "${SCRATCH}/corpus" "${SCRATCH}/artifacts")

set(flags -runs=${RUNS} -max_total_time=${SECONDS} -timeout=25 -print_final_stats=1
          -artifact_prefix=${SCRATCH}/artifacts/)
if(EXTRA)
  list(APPEND flags "${EXTRA}")
endif()

get_filename_component(name "${FUZZER}" NAME)
message(STATUS "${name}: up to ${RUNS} inputs (-1: no limit) in ${SECONDS} s, log in ${SCRATCH}/fuzz.log")
execute_process(
  COMMAND "${FUZZER}" ${flags} "${SCRATCH}/corpus" "${SEEDS}"
  OUTPUT_FILE "${SCRATCH}/fuzz.log"
  ERROR_FILE "${SCRATCH}/fuzz.log"
  RESULT_VARIABLE result)

if(result EQUAL 0)
  # Picked by pattern: the log has unbalanced brackets, which CMake lists do not survive.
  file(STRINGS "${SCRATCH}/fuzz.log" figures REGEX "^#[0-9]+[ \t]+DONE|^stat::(number_of_executed_units|average_exec_per_sec)")
  foreach(line IN LISTS figures)
    message(STATUS "${name}: ${line}")
  endforeach()
  return()
endif()

# The report of a crash is at the end of the log.
file(READ "${SCRATCH}/fuzz.log" log)
string(LENGTH "${log}" length)
if(length GREATER 8000)
  math(EXPR start "${length} - 8000")
  string(SUBSTRING "${log}" ${start} -1 log)
endif()
file(GLOB artifacts "${SCRATCH}/artifacts/*")
message(FATAL_ERROR "${log}\n${name} failed (${result}); the input that did it: ${artifacts}")
