# What an installation holds (cmake --install build --prefix P): every deliverable in
# P/lib/orvelix, where each program finds libtkl.so and the hub beside it; links to the
# programs in P/bin; and the drivers' activation files in P/share/dbus-1/services, where
# every user's session bus looks, so that a client can create a driver's class before the
# driver ever ran. The build tree gets the same files in build/activation/, naming the
# programs in build/bin/ (scripts/demo registers those for its user).

# Program file and ProgID of each driver's class.
set(ORVELIX_DRIVER_CLASSES
  focuser=OrvelixFocuser.Focuser      dexlon=OrvelixEXPFocuser.Focuser
  carrowin=OrvelixFW.Carrowin         fennimar=OrvelixEXPFW.Carrowin
  tapperly=OrvelixTapperly.Tapperly   soltrane=OrvelixEXPTapperly.Tapperly)
set(ORVELIX_PROGRAMS orvelix orvelix-reg orvelix-call orvelix-sim)

set(ORVELIX_INSTALL_FOLDER lib/orvelix)
foreach(driver_class IN LISTS ORVELIX_DRIVER_CLASSES)
  string(REPLACE "=" ";" driver_class ${driver_class})
  list(GET driver_class 0 program)
  list(GET driver_class 1 progid)
  list(APPEND ORVELIX_PROGRAMS ${program})
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/activation/com.brindell.${progid}.service CONTENT
"[D-BUS Service]
Name=com.brindell.${progid}
Exec=$<TARGET_FILE:${program}> -Embedding
")
  # Written at install time, so that it names the prefix the installation really went to.
  install(CODE "
    set(services \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/dbus-1/services\")
    file(MAKE_DIRECTORY \"\${services}\")
    file(WRITE \"\${services}/com.brindell.${progid}.service\"
\"[D-BUS Service]
Name=com.brindell.${progid}
Exec=\${CMAKE_INSTALL_PREFIX}/${ORVELIX_INSTALL_FOLDER}/${program} -Embedding
\")")
endforeach()

install(TARGETS tkl ${ORVELIX_PROGRAMS}
        RUNTIME DESTINATION ${ORVELIX_INSTALL_FOLDER}
        LIBRARY DESTINATION ${ORVELIX_INSTALL_FOLDER})
foreach(program IN LISTS ORVELIX_PROGRAMS)
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(CREATE_LINK ../${ORVELIX_INSTALL_FOLDER}/${program}
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${program}\" SYMBOLIC)")
endforeach()
