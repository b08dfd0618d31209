# orvelix_add_string_tables(TARGET FOLDER)
# Compiles a program's string tables into it: FOLDER/english_9.txt and every other
# FOLDER/<language>_<id>.txt (spanish_3082.txt), UTF-8, in the format described in
# runtime/mlruntime/string_table.h. MlInit finds them in the program; the build fails
# on a bad line or on a translated id that the English table lacks.
function(orvelix_add_string_tables target folder)
  set(english ${folder}/english_9.txt)
  file(GLOB translations CONFIGURE_DEPENDS ${folder}/*_*.txt)
  list(REMOVE_ITEM translations ${english})
  set(checked ${CMAKE_CURRENT_BINARY_DIR}/${target}_string_tables.checked)
  add_custom_command(OUTPUT ${checked}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:orvelix-string-table-check> ${english} ${translations}
    COMMAND ${CMAKE_COMMAND} -E touch ${checked}
    DEPENDS orvelix-string-table-check ${english} ${translations}
    COMMENT "Checking the string tables of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${checked})
  qt_add_resources(${target} ${target}_string_tables
    PREFIX /orvelix/strings BASE ${folder} FILES ${english} ${translations})
endfunction()
