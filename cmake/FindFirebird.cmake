# Finds Firebird's client library and its C header and provides the imported target
# Firebird::fbclient. Debian ships them in firebird-dev; Firebird_ROOT points at
# another installation. The package has no pkg-config file, hence the search by hand.

find_path(Firebird_INCLUDE_DIR NAMES ibase.h
  PATH_SUFFIXES firebird
  DOC "Folder of Firebird's ibase.h")
find_library(Firebird_LIBRARY NAMES fbclient
  DOC "Firebird's client library (libfbclient)")
mark_as_advanced(Firebird_INCLUDE_DIR Firebird_LIBRARY)

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Firebird
  REQUIRED_VARS Firebird_LIBRARY Firebird_INCLUDE_DIR
  REASON_FAILURE_MESSAGE "Firebird's client library and ibase.h are needed (Debian: apt-get install firebird-dev, or `make setup`).")

if(Firebird_FOUND AND NOT TARGET Firebird::fbclient)
  add_library(Firebird::fbclient UNKNOWN IMPORTED)
  set_target_properties(Firebird::fbclient PROPERTIES
    IMPORTED_LOCATION "${Firebird_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${Firebird_INCLUDE_DIR}")
endif()
