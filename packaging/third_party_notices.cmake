# Writes THIRD-PARTY-NOTICES.txt for the Windows zip: the licence texts of
# what the static link puts into the .exe files, taken from the Debian
# packages that provide it, with CR LF line ends.
#   cmake -DOUTPUT=... -P third_party_notices.cmake
set(parts
  "The MinGW-w64 runtime and its threads library (winpthreads)|mingw-w64-common|/usr/share/doc/mingw-w64-common/copyright"
  "The GCC runtime libraries (libgcc, libstdc++) under the GCC Runtime Library Exception|gcc-mingw-w64-base|/usr/share/doc/gcc-mingw-w64-base/copyright"
  "The GNU General Public License version 3, to which the GCC Runtime Library Exception refers|base-files|/usr/share/common-licenses/GPL-3"
  "cpp-httplib, the web server of vsktrans edit (compiled into vsktrans.exe)|libcpp-httplib-dev|/usr/share/doc/libcpp-httplib-dev/copyright")

set(text "Third-party notices\n===================\n\n"
  "vsktranslator.exe and vsktrans.exe are linked statically: they contain parts of\n"
  "the MinGW-w64 runtime, its threads library (winpthreads) and the GCC runtime\n"
  "libraries (libgcc, libstdc++); vsktrans.exe also contains cpp-httplib. Their\n"
  "copyright and licence texts follow, as the\n"
  "Debian packages the programs were built with give them.\n")
foreach(part IN LISTS parts)
  string(REPLACE "|" ";" fields "${part}")
  list(GET fields 0 title)
  list(GET fields 1 package)
  list(GET fields 2 file)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is missing (Debian package ${package})")
  endif()
  file(READ "${file}" body)
  string(REPEAT "=" 78 rule)
  string(APPEND text "\n\n${rule}\n${title}\n(from ${file}, Debian package ${package})\n${rule}\n\n${body}")
endforeach()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
