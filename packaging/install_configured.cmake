# Run by `cmake --install`: writes the files that name the installed programs by their full path for
# the prefix this installation goes to, and installs them. Set by the caller: TAVLERO_TEMPLATES (the
# packaging folder), TAVLERO_CONFIGURED (a folder of the build for the written files),
# TAVLERO_PROGRAM_SUBDIR, TAVLERO_BINDIR, TAVLERO_DATADIR (relative to the prefix).

# The paths go into an Exec line, ExecStart and a D-Bus service as they are; a prefix that would need
# quoting there is refused rather than written half right.
if(NOT CMAKE_INSTALL_PREFIX MATCHES "^/[A-Za-z0-9/._+-]*$")
    message(FATAL_ERROR "install prefix \"${CMAKE_INSTALL_PREFIX}\": only letters, digits and / . _ + - can "
                        "be written into the desktop entry and the service files")
endif()
# Installations to other places may run at the same time: each writes its files in a folder of its own.
string(MD5 destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(TAVLERO_CONFIGURED "${TAVLERO_CONFIGURED}/${destination}")
set(TAVLERO_TABLE_PROGRAM "${CMAKE_INSTALL_PREFIX}/${TAVLERO_PROGRAM_SUBDIR}/tavlero-table")
set(TAVLERO_TABLE_COMMAND "${CMAKE_INSTALL_PREFIX}/${TAVLERO_BINDIR}/tavlero-table")
set(TAVLERO_SERVER_PROGRAM "${CMAKE_INSTALL_PREFIX}/${TAVLERO_BINDIR}/tavlero-server")
# The local game's launcher and the menu entry that starts it.
set(TAVLERO_BOT_PROGRAM "${CMAKE_INSTALL_PREFIX}/${TAVLERO_BINDIR}/tavlero-bot")
set(TAVLERO_PROGRAM_FOLDER "${CMAKE_INSTALL_PREFIX}/${TAVLERO_PROGRAM_SUBDIR}")
set(TAVLERO_LOBBY_PROGRAM "${TAVLERO_PROGRAM_FOLDER}/tavlero-lobby")
set(TAVLERO_DEMO_PROGRAM "${TAVLERO_PROGRAM_FOLDER}/tavlero-demo")
set(TAVLERO_PLAY_COMMAND "${CMAKE_INSTALL_PREFIX}/${TAVLERO_BINDIR}/tavlero-play")
configure_file("${TAVLERO_TEMPLATES}/desktop/tavlero-play.in" "${TAVLERO_CONFIGURED}/tavlero-play" @ONLY)
configure_file("${TAVLERO_TEMPLATES}/desktop/tavlero.desktop.in" "${TAVLERO_CONFIGURED}/tavlero.desktop" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${TAVLERO_BINDIR}" TYPE PROGRAM
     FILES "${TAVLERO_CONFIGURED}/tavlero-play")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${TAVLERO_DATADIR}/applications" TYPE FILE
     FILES "${TAVLERO_CONFIGURED}/tavlero.desktop")

configure_file("${TAVLERO_TEMPLATES}/desktop/tavlero-table.desktop.in"
               "${TAVLERO_CONFIGURED}/tavlero-table.desktop" @ONLY)
configure_file("${TAVLERO_TEMPLATES}/desktop/org.tavlero.StartGame.service.in"
               "${TAVLERO_CONFIGURED}/org.tavlero.StartGame.service" @ONLY)
configure_file("${TAVLERO_TEMPLATES}/systemd/tavlero-server.service.in"
               "${TAVLERO_CONFIGURED}/tavlero-server.service" @ONLY)

file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${TAVLERO_DATADIR}/applications" TYPE FILE
     FILES "${TAVLERO_CONFIGURED}/tavlero-table.desktop")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${TAVLERO_DATADIR}/dbus-1/services" TYPE FILE
     FILES "${TAVLERO_CONFIGURED}/org.tavlero.StartGame.service")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/system" TYPE FILE
     FILES "${TAVLERO_CONFIGURED}/tavlero-server.service")
