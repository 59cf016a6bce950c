# AITHERODROMOS_SANITIZE=ON builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer. Every executable carries its own sanitizer
# defaults (sanitizer_defaults.cpp), so the build's demo-bank step, the tests
# and the children they start run the same way without any environment.
option(AITHERODROMOS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(AITHERODROMOS_SANITIZE)
  # An undefined-behaviour finding stops the process, so a test fails on it.
  set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all
                     -fno-omit-frame-pointer)
  add_compile_options(${sanitize_flags})
  # GCC links its sanitizer runtimes with --no-as-needed and leaves it in
  # force, so every library named would become a start-up dependency, unlike
  # the plain build (a test hides libfbclient from a child that must still
  # start and report it missing).
  add_link_options(-fsanitize=address,undefined -Wl,--as-needed)

  add_library(sanitizer_defaults OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer_defaults.cpp)
  set_target_properties(sanitizer_defaults PROPERTIES AUTOMOC OFF)
  # Linked into executables only: the runtime finds the hooks there.
  link_libraries(
    "$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:$<TARGET_OBJECTS:sanitizer_defaults>>")
endif()
