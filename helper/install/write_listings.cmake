# Run at install time: lists the digests the helper trusts beside the installed files, the
# engine's in Resources/SHA256SUMS and the application's in Library/LaunchServices/SHA256SUMS.
# CONTENTS is the installed bundle's Contents folder.
file(SHA256 "${CONTENTS}/Resources/dovrin" engine_digest)
file(WRITE "${CONTENTS}/Resources/SHA256SUMS" "${engine_digest}  dovrin\n")
if(EXISTS "${CONTENTS}/MacOS/DovrinApp")
  file(SHA256 "${CONTENTS}/MacOS/DovrinApp" application_digest)
  file(WRITE "${CONTENTS}/Library/LaunchServices/SHA256SUMS" "${application_digest}  DovrinApp\n")
endif()
