# Empties ROOT, then makes each home listed in LIST with its configuration and
# private runtime directory (mode 0700, as the XDG base directory rules ask).
file(REMOVE_RECURSE ${ROOT})
file(READ ${LIST} homes)
foreach(home IN LISTS homes)
  file(MAKE_DIRECTORY ${home}/.config ${home}/run)
  file(CHMOD ${home}/run DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()
