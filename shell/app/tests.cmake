# Tests that drive the real executable under Xvfb (each starts its own X
# display and D-Bus session, so they run side by side), and the page-side
# platform module in a plain browser. Run from web/ so tsx and playwright-core
# resolve from its node_modules.
# Another X client holding the chord, for the start-up refusal test.
add_executable(veltrin-chord-holder tests/tools/chord_holder.cpp)
target_link_libraries(veltrin-chord-holder PRIVATE PkgConfig::SHELL_UI)

# The same app one patch version later: the release the update tests install.
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)" _ ${VELTRIN_APP_VERSION})
math(EXPR VELTRIN_NEXT_PATCH "${CMAKE_MATCH_3} + 1")
set(VELTRIN_NEXT_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${VELTRIN_NEXT_PATCH}")
# It is driven through the control socket after the restart, like veltrin-test.
veltrin_executable(veltrin-next ${VELTRIN_NEXT_VERSION} TEST_CONTROL)

file(GLOB SHELL_APP_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/app/*.test.ts)
foreach(file ${SHELL_APP_TESTS})
  get_filename_component(name ${file} NAME_WE)
  add_test(NAME shell_${name} COMMAND node --import tsx --test --test-reporter=spec ${file}
           WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}/web)
  set_tests_properties(shell_${name} PROPERTIES LABELS shell TIMEOUT 180
                       ENVIRONMENT "VELTRIN_SHELL_BIN=$<TARGET_FILE:veltrin-test>;VELTRIN_CHORD_HOLDER_BIN=$<TARGET_FILE:veltrin-chord-holder>;VELTRIN_NEXT_BIN=$<TARGET_FILE:veltrin-next>;VELTRIN_NEXT_VERSION=${VELTRIN_NEXT_VERSION}")
  # Plays the service on 127.0.0.1:8080, like the end-to-end suites.
  # Three app sessions and a restart, each waiting on a loopback HTTPS host.
  if(name STREQUAL "updates")
    set_tests_properties(shell_${name} PROPERTIES TIMEOUT 480)
  endif()
  if(name STREQUAL "connected")
    set_tests_properties(shell_${name} PROPERTIES RESOURCE_LOCK loopback-8080)
  endif()
endforeach()

# The shipped executable carries no test control: neither its code nor the
# variable that would switch it on. The test executable must carry both, so
# the check cannot pass by looking at the wrong thing.
add_test(NAME shell_shipped_binary_has_no_test_control
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tests/tools/check_no_test_control.sh $<TARGET_FILE:veltrin>
                 $<TARGET_FILE:veltrin-test>)
set_tests_properties(shell_shipped_binary_has_no_test_control PROPERTIES LABELS shell)
