# Lists the digests of the programs a bundle's Contents folder holds: the engine's and both
# validators' in Resources/SHA256SUMS (the application checks all three against it, the helper
# reads the engine's line alone) and, when the bundle has the helper's folder and the
# application, the application's and its two modules' in Library/LaunchServices/SHA256SUMS
# (what the helper admits: the modules run inside the application).
# Run with -DCONTENTS=<Contents folder>, or included with CONTENTS set.
set(engine_listing "")
foreach(program dovrin dovrin-frameverify-5.1 dovrin-frameverify-6.0)
  file(SHA256 "${CONTENTS}/Resources/${program}" program_digest)
  string(APPEND engine_listing "${program_digest}  ${program}\n")
endforeach()
file(WRITE "${CONTENTS}/Resources/SHA256SUMS" "${engine_listing}")
if(EXISTS "${CONTENTS}/MacOS/DovrinApp" AND IS_DIRECTORY "${CONTENTS}/Library/LaunchServices")
  file(SHA256 "${CONTENTS}/MacOS/DovrinApp" application_digest)
  set(application_listing "${application_digest}  DovrinApp\n")
  foreach(module DovrinAppWindow.so DovrinAppPlayer.so)
    if(NOT EXISTS "${CONTENTS}/MacOS/${module}")
      message(FATAL_ERROR "${CONTENTS}/MacOS holds DovrinApp without its module ${module}")
    endif()
    file(SHA256 "${CONTENTS}/MacOS/${module}" module_digest)
    string(APPEND application_listing "${module_digest}  ${module}\n")
  endforeach()
  file(WRITE "${CONTENTS}/Library/LaunchServices/SHA256SUMS" "${application_listing}")
endif()
