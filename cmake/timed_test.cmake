# Every test is registered through vardel_add_timed_test, so that each one has
# a time limit and a hang reports as a failure instead of stalling the run.
#
# VARDEL_TEST_TIME_SCALE multiplies every limit: a build whose programs run
# slower (under an emulator, say) raises it once instead of each limit.
# The 32-bit build's programs run under 32-bit Wine emulated by qemu-i386
# (cmake/toolchain-i686.cmake): measured, a walk of the cancel tests' trees
# takes 1.6 times as long as under wine64, the size pass's tests 1.3 times,
# the allocation sweep 1.4 times; 5 leaves room for a busy machine.
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_CROSSCOMPILING_EMULATOR)
  set(vardel_default_time_scale 5)
else()
  set(vardel_default_time_scale 1)
endif()
set(VARDEL_TEST_TIME_SCALE ${vardel_default_time_scale} CACHE STRING
  "Factor applied to every test's time limit")

# vardel_add_timed_test(NAME SECONDS COMMAND [ARG...])
# Adds the test NAME running COMMAND with the given arguments (a target name
# as COMMAND runs that program), ended as failed after SECONDS times the scale.
# The program finds the scale in VARDEL_TEST_TIME_SCALE (tests/support/
# time_scale.h), for the waits inside it; further variables go in with
# set_property(TEST ... APPEND PROPERTY ENVIRONMENT ...).
#
# A program that crashes under Wine fails even when its exit status says
# otherwise: with Wine's crash report running (winedbg --auto, without its
# dialog in the test prefix), about one crash in four ended with status 0
# here. The line that Wine prints before it starts the debugger ("wine:
# Unhandled page fault ...") was there every time.
#
# Tests may run side by side (scripts/test.sh): each takes one slot of the
# resource "lanes", whose lane gives it a Wine prefix, server and display of
# its own (scripts/lib/wine_session.sh); without a resource spec file CTest
# ignores that. Its cost is its limit, so that the long tests start first.
function(vardel_add_timed_test name seconds)
  add_test(NAME ${name} COMMAND ${ARGN})
  math(EXPR limit "${seconds} * ${VARDEL_TEST_TIME_SCALE}")
  set_tests_properties(${name} PROPERTIES TIMEOUT ${limit}
    ENVIRONMENT "VARDEL_TEST_TIME_SCALE=${VARDEL_TEST_TIME_SCALE}"
    FAIL_REGULAR_EXPRESSION "wine: Unhandled "
    RESOURCE_GROUPS "lanes:1"
    COST ${seconds})
endfunction()
