# Every test is registered through vardel_add_timed_test, so that each one has
# a time limit and a hang reports as a failure instead of stalling the run.
#
# VARDEL_TEST_TIME_SCALE multiplies every limit: a build whose programs run
# slower (under an emulator, say) raises it once instead of each limit.
set(VARDEL_TEST_TIME_SCALE 1 CACHE STRING "Factor applied to every test's time limit")

# vardel_add_timed_test(NAME SECONDS COMMAND [ARG...])
# Adds the test NAME running COMMAND with the given arguments (a target name
# as COMMAND runs that program), ended as failed after SECONDS times the scale.
function(vardel_add_timed_test name seconds)
  add_test(NAME ${name} COMMAND ${ARGN})
  math(EXPR limit "${seconds} * ${VARDEL_TEST_TIME_SCALE}")
  set_tests_properties(${name} PROPERTIES TIMEOUT ${limit})
endfunction()
