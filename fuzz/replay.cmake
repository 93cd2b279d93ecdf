# Every fuzz target is also linked, by the ordinary compiler, with fuzz/replay_main.cpp into a
# program that replays the target's corpus (fuzz/corpus/<target without "fuzz_">/), one CTest
# test each: an input kept there once it crashed a reader is tried again by every `make test`,
# and under AddressSanitizer and UndefinedBehaviorSanitizer by `make check-asan`.
add_library(lxr_fuzz_replay_main OBJECT ${CMAKE_CURRENT_LIST_DIR}/replay_main.cpp)

file(GLOB lxr_fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fuzz_*.cpp)
foreach(source ${lxr_fuzz_sources})
  get_filename_component(target ${source} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" corpus ${target})
  add_executable(replay_${corpus} ${source} $<TARGET_OBJECTS:lxr_fuzz_replay_main>)
  target_link_libraries(replay_${corpus} PRIVATE lxr_export)
  add_test(NAME FuzzReplay.${corpus}
    COMMAND replay_${corpus} ${CMAKE_CURRENT_LIST_DIR}/corpus/${corpus}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(FuzzReplay.${corpus} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C" LABELS fuzz)
endforeach()

# The readers of the table printers live in their own library.
foreach(corpus text_file csv_grid)
  target_link_libraries(replay_${corpus} PRIVATE lxr_autoprint)
endforeach()
# These drive the platform's controls and form seams, which are its user-interface library.
foreach(corpus component_text template_export template_stream_export settings_store)
  target_link_libraries(replay_${corpus} PRIVATE lxr_platform_ui)
endforeach()

# The display formats are read by the designer's format dialog too.
target_link_libraries(replay_display_format PRIVATE lxr_designer)
target_link_libraries(replay_explorer_drag PRIVATE lxr_designer)
target_link_libraries(replay_designer_clipboard PRIVATE lxr_designer)
target_link_libraries(replay_designer_paste PRIVATE lxr_designer)

# A corpus folder left empty fails its replay instead of passing with nothing tried.
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/fuzz-empty-corpus)
add_test(NAME FuzzReplay.EmptyCorpusFails
  COMMAND replay_string_table ${CMAKE_CURRENT_BINARY_DIR}/fuzz-empty-corpus)
set_tests_properties(FuzzReplay.EmptyCorpusFails PROPERTIES WILL_FAIL TRUE LABELS fuzz)
