# SQLite for the Windows build. Debian builds no SQLite for MinGW-w64, so this
# compiles the one of Debian's own source package, which scripts/install-deps.sh
# unpacks into a cache outside the clone (apt-get source sqlite3). The
# generators of the one-file sqlite3.c are built and run with the build
# machine's own compiler and tclsh; sqlite3.c is then compiled for the target
# and offered as SQLite::SQLite3, the name FindSQLite3 gives the native one.
if(DEFINED ENV{XDG_CACHE_HOME} AND NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
  set(sqlite_cache $ENV{XDG_CACHE_HOME})
else()
  set(sqlite_cache $ENV{HOME}/.cache)
endif()
set(SNX_SQLITE_SOURCE ${sqlite_cache}/tavrel-isp/sqlite3-source
    CACHE PATH "SQLite's unpacked Debian source package, for the Windows build")
if(NOT EXISTS ${SNX_SQLITE_SOURCE}/configure OR NOT EXISTS ${SNX_SQLITE_SOURCE}/debian/changelog)
  message(FATAL_ERROR "SQLite's Debian source is not in ${SNX_SQLITE_SOURCE}: run scripts/install-deps.sh windows "
                      "(it fetches it with apt-get source sqlite3), or point SNX_SQLITE_SOURCE at it")
endif()

find_program(SNX_BUILD_MACHINE_CC NAMES cc gcc REQUIRED)
find_program(SNX_BUILD_MACHINE_MAKE NAMES make REQUIRED)
find_program(SNX_TCLSH NAMES tclsh tclsh8.6 REQUIRED)

set(amalgamation ${CMAKE_BINARY_DIR}/sqlite-amalgamation)
file(MAKE_DIRECTORY ${amalgamation})
# configure finds the build machine's compiler and tclsh, never the cross
# compiler: the tools it builds run here.
add_custom_command(
  OUTPUT ${amalgamation}/sqlite3.c ${amalgamation}/sqlite3.h
  COMMAND ${CMAKE_COMMAND} -E env CC=${SNX_BUILD_MACHINE_CC} TCLSH_CMD=${SNX_TCLSH}
          ${SNX_SQLITE_SOURCE}/configure --quiet --disable-tcl --disable-readline
  # A make of its own, not a part of this build's: no jobserver is passed on.
  COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS ${SNX_BUILD_MACHINE_MAKE} --silent
          "LIBTOOL=./libtool --silent" sqlite3.c
  WORKING_DIRECTORY ${amalgamation}
  DEPENDS ${SNX_SQLITE_SOURCE}/debian/changelog ${SNX_SQLITE_SOURCE}/configure ${SNX_SQLITE_SOURCE}/main.mk
  COMMENT "Generating sqlite3.c from SQLite's Debian source"
  VERBATIM)

add_library(snx_sqlite3 STATIC ${amalgamation}/sqlite3.c)
target_include_directories(snx_sqlite3 SYSTEM INTERFACE ${amalgamation})
target_compile_definitions(snx_sqlite3 PRIVATE
  SQLITE_THREADSAFE=1          # the station, its outbox sender and the journal's readers are threads
  SQLITE_OMIT_LOAD_EXTENSION   # no code is ever loaded from beside a journal
  SQLITE_DQS=0                 # a double-quoted word names a column, never a string
  SQLITE_DEFAULT_MEMSTATUS=0   # no global counter lock on every allocation
  SQLITE_OMIT_DEPRECATED
)
# Third-party code, compiled as it comes: its warnings are not ours to fix.
target_compile_options(snx_sqlite3 PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS snx_sqlite3)
