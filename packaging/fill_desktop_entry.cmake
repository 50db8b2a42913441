# Run at install time, from the install rules: the desktop entry names the
# program by the path it is installed to, which a package build only knows
# then. QV_DESKTOP_ENTRY is the installed entry's path below the prefix.
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${QV_DESKTOP_ENTRY}")
set(program "${CMAKE_INSTALL_PREFIX}/bin/quorvalent")
if(program MATCHES "[\n\r\t]")
  message(FATAL_ERROR "A desktop entry cannot name a program at \"${program}\"")
endif()

# Exec=: one argument in double quotes, where ", `, $ and \ take a backslash
# and % is written %%; then the string escapes of a Desktop Entry value,
# which double every backslash. TryExec= is a plain string.
string(REPLACE "\\" "\\\\" arg "${program}")
string(REPLACE "\"" "\\\"" arg "${arg}")
string(REPLACE "`" "\\`" arg "${arg}")
string(REPLACE "$" "\\$" arg "${arg}")
string(REPLACE "%" "%%" arg "${arg}")
string(REPLACE "\\" "\\\\" arg "${arg}")
string(REPLACE "\\" "\\\\" tryexec "${program}")

file(READ "${entry}" text)
string(REPLACE "@QV_EXEC@" "\"${arg}\"" text "${text}")
string(REPLACE "@QV_TRYEXEC@" "${tryexec}" text "${text}")
file(WRITE "${entry}" "${text}")
