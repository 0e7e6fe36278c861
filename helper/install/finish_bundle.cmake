# Run at install time, when the prefix is known: writes the service unit naming the installed
# helper, and lists the digests beside the installed files: the engine's and both validators' in
# Resources/SHA256SUMS, the application's in Library/LaunchServices/SHA256SUMS.
# CONTENTS is the installed Contents folder as written (DESTDIR included), HELPER_EXEC the
# helper's path on the installed system, SERVICE_TEMPLATE the unit's template, PROTECT_EXEC the
# device rule program's path on the installed system and RULE_TEMPLATE the udev rule's template.
set(DOVRIN_HELPER_EXEC "${HELPER_EXEC}")
configure_file("${SERVICE_TEMPLATE}" "${CONTENTS}/Library/LaunchDaemons/com.dovrin.privileged-helper.service" @ONLY)
file(CHMOD "${CONTENTS}/Library/LaunchDaemons/com.dovrin.privileged-helper.service"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(DOVRIN_PROTECT_EXEC "${PROTECT_EXEC}")
configure_file("${RULE_TEMPLATE}" "${CONTENTS}/Library/LaunchDaemons/61-dovrin-protected-sources.rules" @ONLY)
file(CHMOD "${CONTENTS}/Library/LaunchDaemons/61-dovrin-protected-sources.rules"
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# The application checks all three programs it runs against this listing; the helper reads the
# engine's line alone.
set(engine_listing "")
foreach(program dovrin dovrin-frameverify-5.1 dovrin-frameverify-6.0)
  file(SHA256 "${CONTENTS}/Resources/${program}" program_digest)
  string(APPEND engine_listing "${program_digest}  ${program}\n")
endforeach()
file(WRITE "${CONTENTS}/Resources/SHA256SUMS" "${engine_listing}")
if(EXISTS "${CONTENTS}/MacOS/DovrinApp")
  file(SHA256 "${CONTENTS}/MacOS/DovrinApp" application_digest)
  file(WRITE "${CONTENTS}/Library/LaunchServices/SHA256SUMS" "${application_digest}  DovrinApp\n")
endif()
